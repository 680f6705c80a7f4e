#pragma once
// The suppliers list's state: the whole list as an asynchronous value, paging flags,
// synchronisation progress, the unsynced count and the last synchronisation. It keeps no
// search: a screen searches the list with a Search of its own.
#include "core/data/list_controller.h"
#include "features/supplier/supplier_repository_mobile.h"
#include "features/supplier/supplier_sync_service.h"

struct SupplierListTraits {
    using Model = Supplier;
    using Repository = SupplierRepository;
    using SyncService = SupplierSyncService;
    static SyncKind kind() { return SyncKind::suppliers; }
};

class SupplierController : public data::ListController<SupplierListTraits> {
public:
    using ListController::ListController;
};
