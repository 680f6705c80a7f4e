/*
 * Builds the list's controller from the repository its container provides and a sync service made
 * anew with each controller. A static initialiser also registers a function that reads this
 * provider from the root container; the read happens when that function is called, not at
 * registration.
 */
#include "features/account_head/account_head_provider.h"

#include "core/sync/sync_registry.h"
#include "features/account_head/account_head_sync_service_mobile.h"

const state::Provider<AccountHeadController> accountHeadProvider = state::Provider<AccountHeadController>::autoDispose(
    [](state::ProviderContainer& container) {
        auto repository = container.read(accountHeadRepositoryProvider);
        auto sync = std::make_shared<AccountHeadSyncServiceImpl>(std::make_shared<AccountHeadService>());
        return std::make_shared<AccountHeadController>(std::move(repository), std::move(sync));
    },
    "accountHeadProvider");

// The synchronisation console and the dashboard reach the list through its slot.
[[maybe_unused]] static const bool accountHeadSlotRegistered = SyncRegistry::instance().registerKind(
    SyncKind::accountHeads,
    [] { return std::shared_ptr<SyncableList>(state::ProviderContainer::root().read(accountHeadProvider)); });
