/*
 * Wires the branch list together: a provider builds the controller from its repository and
 * synchronisation service, and the registry receives a function that looks the controller up when
 * called.
 */
#include "features/branches/branch_provider.h"

#include "core/sync/sync_registry.h"
#include "features/branches/branch_sync_service_mobile.h"

const state::Provider<BranchController> branchProvider = state::Provider<BranchController>::autoDispose(
    [](state::ProviderContainer& container) {
        // The repository comes from its keep-alive provider, whereas the synchronisation service
        // is built anew with each controller.
        auto repository = container.read(branchRepositoryProvider);
        auto sync = std::make_shared<BranchSyncServiceImpl>(std::make_shared<BranchService>());
        return std::make_shared<BranchController>(std::move(repository), std::move(sync));
    },
    "branchProvider");

// The synchronisation console and the dashboard reach the list through its slot.
[[maybe_unused]] static const bool branchSlotRegistered = SyncRegistry::instance().registerKind(
    SyncKind::branches,
    [] { return std::shared_ptr<SyncableList>(state::ProviderContainer::root().read(branchProvider)); });
