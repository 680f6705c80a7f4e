/*
 * Defines the kept-alive provider whose factory makes the unit repository, which takes no
 * arguments.
 */
#include "features/units/unit_repository_mobile.h"

const state::Provider<UnitRepository> unitRepositoryProvider = state::Provider<UnitRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<UnitRepository>(); }, "unitRepositoryProvider");
