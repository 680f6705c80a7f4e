#pragma once
// The sale returns list's page. Lists read from the local store always hold one page (1 of 1).
#include "core/data/local_page.h"
#include "features/sales_return/sale_return_model.h"

using PaginatedSaleReturns = data::LocalPage<SaleReturn>;
