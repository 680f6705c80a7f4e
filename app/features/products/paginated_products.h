#pragma once
// The product list's page: the products with the page number and the last page number.
// Lists read from the local store always hold one page (1 of 1).
#include "core/data/local_page.h"
#include "features/products/product_model.h"

using PaginatedProducts = data::LocalPage<Product>;
