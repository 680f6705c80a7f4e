/*
 * Defines the provider that builds the supplier repository on request and keeps it alive.
 */
#include "features/supplier/supplier_repository_mobile.h"

const state::Provider<SupplierRepository> supplierRepositoryProvider = state::Provider<SupplierRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<SupplierRepository>(); }, "supplierRepositoryProvider");
