/*
 * Builds the customer list's controller and makes it reachable by kind. The registration runs
 * during static initialisation but passes a function, so the controller is created when someone
 * asks for it.
 */
#include "features/customers/customer_provider.h"

#include "core/sync/sync_registry.h"
#include "features/customers/customer_sync_service_mobile.h"

const state::Provider<CustomerController> customerProvider = state::Provider<CustomerController>::autoDispose(
    [](state::ProviderContainer& container) {
        // The repository has a keepAlive provider of its own, so a rebuilt controller works on the
        // same one.
        auto repository = container.read(customerRepositoryProvider);
        auto sync = std::make_shared<CustomerSyncServiceImpl>(std::make_shared<CustomerService>());
        return std::make_shared<CustomerController>(std::move(repository), std::move(sync));
    },
    "customerProvider");

// The synchronisation console and the dashboard reach the list through its slot.
[[maybe_unused]] static const bool customerSlotRegistered = SyncRegistry::instance().registerKind(
    SyncKind::customers,
    [] { return std::shared_ptr<SyncableList>(state::ProviderContainer::root().read(customerProvider)); });
