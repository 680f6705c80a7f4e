#pragma once
// The estimates list's page. Lists read from the local store always hold one page (1 of 1).
#include "core/data/local_page.h"
#include "features/estimates/estimate_model.h"

using PaginatedEstimates = data::LocalPage<Estimate>;
