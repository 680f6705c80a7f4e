#pragma once
// The units' access to the local store: the live list newest first with a search, create,
// update, soft delete and the unsynced count. Never talks to the server.
#include "core/data/local_repository.h"
#include "core/state/provider.h"
#include "features/units/paginated_units.h"
#include "features/units/unit_kind.h"

class UnitRepository : public data::LocalRepository<UnitKind> {
public:
    QCoro::Task<PaginatedUnits> loadUnits(QString search) { return loadPage(std::move(search)); }
};

// One repository for the program's life.
extern const state::Provider<UnitRepository> unitRepositoryProvider;
