/*
 * Wires the unit controller to the shared repository and to a sync service made for it. The
 * registration at the end runs during static initialisation, but the lambda it hands over reads
 * the provider only when it is called.
 */
#include "features/units/unit_provider.h"

#include "core/sync/sync_registry.h"
#include "features/units/unit_sync_service_mobile.h"

const state::Provider<UnitController> unitProvider = state::Provider<UnitController>::autoDispose(
    [](state::ProviderContainer& container) {
        auto repository = container.read(unitRepositoryProvider);
        auto sync = std::make_shared<UnitSyncServiceImpl>(std::make_shared<UnitService>());
        return std::make_shared<UnitController>(std::move(repository), std::move(sync));
    },
    "unitProvider");

// The synchronisation console and the dashboard reach the unit list through its slot.
[[maybe_unused]] static const bool unitSlotRegistered = SyncRegistry::instance().registerKind(
    SyncKind::units,
    [] { return std::shared_ptr<SyncableList>(state::ProviderContainer::root().read(unitProvider)); });
