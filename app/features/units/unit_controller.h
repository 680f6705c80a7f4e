#pragma once
// The unit list's state: the whole list of units as an asynchronous value, paging flags,
// synchronisation progress, the unsynced count and the last synchronisation. It keeps no
// search: a screen searches the list with a Search of its own.
#include "core/data/list_controller.h"
#include "features/units/unit_repository_mobile.h"
#include "features/units/unit_sync_service.h"

struct UnitListTraits {
    using Model = Unit;
    using Repository = UnitRepository;
    using SyncService = UnitSyncService;
    static SyncKind kind() { return SyncKind::units; }
};

class UnitController : public data::ListController<UnitListTraits> {
public:
    using ListController::ListController;
};
