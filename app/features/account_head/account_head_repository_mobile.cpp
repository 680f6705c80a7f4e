/*
 * Defines the provider that builds the account head repository, which needs nothing from the
 * container.
 */
#include "features/account_head/account_head_repository_mobile.h"

const state::Provider<AccountHeadRepository> accountHeadRepositoryProvider = state::Provider<AccountHeadRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<AccountHeadRepository>(); }, "accountHeadRepositoryProvider");
