#pragma once
// The purchase list controller, made when a screen first watches it and dropped when none
// does; each new one has a new synchronisation service over a new REST service.
#include "core/state/provider.h"
#include "features/purchases/purchase_controller.h"

extern const state::Provider<PurchaseController> purchaseProvider;
