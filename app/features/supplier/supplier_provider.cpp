/*
 * Wires up the supplier list controller and registers it for SyncKind::suppliers. The registered
 * callback reads the same provider from the root container, so there is one definition of how the
 * controller is built.
 */
#include "features/supplier/supplier_provider.h"

#include "core/sync/sync_registry.h"
#include "features/supplier/supplier_sync_service_mobile.h"

const state::Provider<SupplierController> supplierProvider = state::Provider<SupplierController>::autoDispose(
    [](state::ProviderContainer& container) {
        // The repository comes from its own provider and is shared; the REST and sync services are
        // new for each controller.
        auto repository = container.read(supplierRepositoryProvider);
        auto sync = std::make_shared<SupplierSyncServiceImpl>(std::make_shared<SupplierService>());
        return std::make_shared<SupplierController>(std::move(repository), std::move(sync));
    },
    "supplierProvider");

// The synchronisation console and the dashboard reach the list through its slot.
[[maybe_unused]] static const bool supplierSlotRegistered = SyncRegistry::instance().registerKind(
    SyncKind::suppliers,
    [] { return std::shared_ptr<SyncableList>(state::ProviderContainer::root().read(supplierProvider)); });
