/*
 * Defines the provider that makes the sale repository and keeps it alive.
 */
#include "features/sales/sale_repository_mobile.h"

const state::Provider<SaleRepository> saleRepositoryProvider = state::Provider<SaleRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<SaleRepository>(); }, "saleRepositoryProvider");
