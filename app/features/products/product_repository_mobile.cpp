#include "features/products/product_repository_mobile.h"

const state::Provider<ProductRepository> productRepositoryProvider = state::Provider<ProductRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<ProductRepository>(); }, "productRepositoryProvider");
