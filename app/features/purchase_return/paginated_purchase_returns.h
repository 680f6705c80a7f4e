#pragma once
// The purchase return list's page. Lists read from the local store always hold one page (1 of 1).
#include "core/data/local_page.h"
#include "features/purchase_return/purchase_return_model.h"

using PaginatedPurchaseReturns = data::LocalPage<PurchaseReturn>;
