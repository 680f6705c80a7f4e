/*
 * Wires the list controller from the shared repository and a synchronisation service of its own,
 * then registers the kind with SyncRegistry. The registration hands over a lambda that reads the
 * provider, not a finished controller.
 */
#include "features/purchase_return/purchase_return_provider.h"

#include "core/sync/sync_registry.h"
#include "features/purchase_return/purchase_return_sync_service_mobile.h"

const state::Provider<PurchaseReturnController> purchaseReturnProvider =
    state::Provider<PurchaseReturnController>::autoDispose(
        [](state::ProviderContainer& container) {
            // This provider is kept alive, so successive controllers work on the same repository,
            // while the service below is made anew for each of them.
            auto repository = container.read(purchaseReturnRepositoryProvider);
            auto sync = std::make_shared<PurchaseReturnSyncServiceImpl>(std::make_shared<PurchaseReturnService>());
            return std::make_shared<PurchaseReturnController>(std::move(repository), std::move(sync));
        },
        "purchaseReturnProvider");

// The synchronisation console and the dashboard reach the list through its slot.
[[maybe_unused]] static const bool purchaseReturnSlotRegistered = SyncRegistry::instance().registerKind(
    SyncKind::purchaseReturns,
    [] { return std::shared_ptr<SyncableList>(state::ProviderContainer::root().read(purchaseReturnProvider)); });
