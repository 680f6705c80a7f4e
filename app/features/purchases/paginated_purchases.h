#pragma once
// The purchase list's page. Lists read from the local store always hold one page (1 of 1).
#include "core/data/local_page.h"
#include "features/purchases/purchase_model.h"

using PaginatedPurchases = data::LocalPage<Purchase>;
