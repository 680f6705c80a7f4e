/*
 * Assembles the list controller and registers how the synchronisation side finds it. The
 * registration runs during static initialisation, but its function reads the provider only when
 * called, so no controller is made at that point.
 */
#include "features/sales_return/sale_return_provider.h"

#include "core/sync/sync_registry.h"
#include "features/sales_return/sale_return_sync_service_mobile.h"

const state::Provider<SaleReturnController> saleReturnProvider = state::Provider<SaleReturnController>::autoDispose(
    [](state::ProviderContainer& container) {
        // The repository comes from a keep-alive provider and outlives this controller; the
        // synchronisation service is made anew for each one.
        auto repository = container.read(saleReturnRepositoryProvider);
        auto sync = std::make_shared<SaleReturnSyncServiceImpl>(std::make_shared<SaleReturnService>());
        return std::make_shared<SaleReturnController>(std::move(repository), std::move(sync));
    },
    "saleReturnProvider");

// The synchronisation console and the dashboard reach the list through its slot.
[[maybe_unused]] static const bool salereturnSlotRegistered = SyncRegistry::instance().registerKind(
    SyncKind::saleReturns,
    [] { return std::shared_ptr<SyncableList>(state::ProviderContainer::root().read(saleReturnProvider)); });
