/*
 * Defines the keep-alive provider whose factory makes the branch repository without needing other
 * providers.
 */
#include "features/branches/branch_repository_mobile.h"

const state::Provider<BranchRepository> branchRepositoryProvider = state::Provider<BranchRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<BranchRepository>(); }, "branchRepositoryProvider");
