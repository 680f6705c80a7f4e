/*
 * Defines the keep-alive provider that makes the purchase repository for whoever reads it.
 */
#include "features/purchases/purchase_repository_mobile.h"

const state::Provider<PurchaseRepository> purchaseRepositoryProvider = state::Provider<PurchaseRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<PurchaseRepository>(); }, "purchaseRepositoryProvider");
