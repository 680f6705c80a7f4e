/*
 * Defines the shared provider that creates the category repository and keeps it alive.
 */
#include "features/categories/category_repository_mobile.h"

const state::Provider<CategoryRepository> categoryRepositoryProvider = state::Provider<CategoryRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<CategoryRepository>(); }, "categoryRepositoryProvider");
