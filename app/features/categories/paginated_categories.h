#pragma once
// The category list's page: every matching category, page 1 of 1 (lists read from the local store hold
// one page).
#include "core/data/local_page.h"
#include "features/categories/category_model.h"

using PaginatedCategories = data::LocalPage<Category>;
