#pragma once
// The sale returns list controller, made when a screen first watches it and dropped when none
// does; each new one has a new synchronisation service over a new REST service.
#include "core/state/provider.h"
#include "features/sales_return/sale_return_controller.h"

extern const state::Provider<SaleReturnController> saleReturnProvider;
