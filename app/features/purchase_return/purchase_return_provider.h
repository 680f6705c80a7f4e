#pragma once
// The purchase return list controller, made when a screen first watches it and dropped when
// none does; each new one has a new synchronisation service over a new REST service.
#include "core/state/provider.h"
#include "features/purchase_return/purchase_return_controller.h"

extern const state::Provider<PurchaseReturnController> purchaseReturnProvider;
