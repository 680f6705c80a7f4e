#pragma once
// shopRepositoryProvider: one ShopRepository for the program's life.
// shopProvider: the shop list, made when a screen first watches it and dropped when none
// does; the shop form reads it to save.
#include "core/state/provider.h"
#include "features/shops/shop_controller.h"

extern const state::Provider<ShopRepository> shopRepositoryProvider;
extern const state::Provider<ShopController> shopProvider;
