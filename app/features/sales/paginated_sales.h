#pragma once
// The sales list's page. Lists read from the local store always hold one page (1 of 1).
#include "core/data/local_page.h"
#include "features/sales/sale_model.h"

using PaginatedSales = data::LocalPage<Sale>;
