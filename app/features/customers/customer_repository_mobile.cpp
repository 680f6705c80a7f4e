/*
 * Defines the shared provider that creates the customer repository and keeps it alive.
 */
#include "features/customers/customer_repository_mobile.h"

const state::Provider<CustomerRepository> customerRepositoryProvider = state::Provider<CustomerRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<CustomerRepository>(); }, "customerRepositoryProvider");
