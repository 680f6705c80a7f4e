/*
 * Builds the sale list's controller from the shared repository and a synchronisation service of
 * its own, and enters it in the SyncRegistry under the sales kind. The registered function reads
 * the provider when it is called, not at registration.
 */
#include "features/sales/sale_provider.h"

#include "core/sync/sync_registry.h"
#include "features/sales/sale_sync_service_mobile.h"

const state::Provider<SaleController> saleProvider = state::Provider<SaleController>::autoDispose(
    [](state::ProviderContainer& container) {
        auto repository = container.read(saleRepositoryProvider);
        auto sync = std::make_shared<SaleSyncServiceImpl>(std::make_shared<SaleService>());
        return std::make_shared<SaleController>(std::move(repository), std::move(sync));
    },
    "saleProvider");

// The synchronisation console and the dashboard reach the list through its slot.
[[maybe_unused]] static const bool saleSlotRegistered = SyncRegistry::instance().registerKind(
    SyncKind::sales,
    [] { return std::shared_ptr<SyncableList>(state::ProviderContainer::root().read(saleProvider)); });
