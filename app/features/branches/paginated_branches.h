#pragma once
// The branches list's page: always page 1 of 1, holding every matching branch.
#include "core/data/local_page.h"
#include "features/branches/branch_model.h"

using PaginatedBranches = data::LocalPage<Branch>;
