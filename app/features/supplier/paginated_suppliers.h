#pragma once
// The suppliers list's page: always page 1 of 1, holding every matching supplier.
#include "core/data/local_page.h"
#include "features/supplier/supplier_model.h"

using PaginatedSuppliers = data::LocalPage<Supplier>;
