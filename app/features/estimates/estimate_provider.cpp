/*
 * Wires the estimates' list controller to the shared repository and a synchronisation service over
 * REST, and registers the list under its kind during static initialisation. The registered slot is
 * a function, so the provider is read when that function is called.
 */
#include "features/estimates/estimate_provider.h"

#include "core/sync/sync_registry.h"
#include "features/estimates/estimate_sync_service_mobile.h"

const state::Provider<EstimateController> estimateProvider = state::Provider<EstimateController>::autoDispose(
    [](state::ProviderContainer& container) {
        auto repository = container.read(estimateRepositoryProvider);
        auto sync = std::make_shared<EstimateSyncServiceImpl>(std::make_shared<EstimateService>());
        return std::make_shared<EstimateController>(std::move(repository), std::move(sync));
    },
    "estimateProvider");

// The synchronisation console and the dashboard reach the list through its slot.
[[maybe_unused]] static const bool estimateSlotRegistered = SyncRegistry::instance().registerKind(
    SyncKind::estimates,
    [] { return std::shared_ptr<SyncableList>(state::ProviderContainer::root().read(estimateProvider)); });
