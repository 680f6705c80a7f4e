/*
 * Builds the purchase controller from the shared repository and a newly made synchronisation
 * service, and registers a way to reach it with SyncRegistry. The registered lambda reads the
 * provider each time it is called and does not capture a controller, so it holds none alive by
 * itself.
 */
#include "features/purchases/purchase_provider.h"

#include "core/sync/sync_registry.h"
#include "features/purchases/purchase_sync_service_mobile.h"

const state::Provider<PurchaseController> purchaseProvider = state::Provider<PurchaseController>::autoDispose(
    [](state::ProviderContainer& container) {
        auto repository = container.read(purchaseRepositoryProvider);
        auto sync = std::make_shared<PurchaseSyncServiceImpl>(std::make_shared<PurchaseService>());
        return std::make_shared<PurchaseController>(std::move(repository), std::move(sync));
    },
    "purchaseProvider");

// The synchronisation console and the dashboard reach the list through its slot.
[[maybe_unused]] static const bool purchaseSlotRegistered = SyncRegistry::instance().registerKind(
    SyncKind::purchases,
    [] { return std::shared_ptr<SyncableList>(state::ProviderContainer::root().read(purchaseProvider)); });
