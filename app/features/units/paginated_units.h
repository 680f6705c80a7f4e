#pragma once
// The unit list's page: every matching unit, page 1 of 1 (lists read from the local store hold
// one page).
#include "core/data/local_page.h"
#include "features/units/unit_model.h"

using PaginatedUnits = data::LocalPage<Unit>;
