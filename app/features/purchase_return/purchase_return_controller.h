#pragma once
// The purchase return list's state: the whole list as an asynchronous value, the
// synchronisation progress, the unsynced count and the last synchronisation; the one door
// through which screens store, delete and synchronise purchase returns. It keeps no search: a
// screen searches the list with a Search of its own.
#include "core/data/list_controller.h"
#include "features/purchase_return/purchase_return_repository_mobile.h"
#include "features/purchase_return/purchase_return_sync_service.h"

struct PurchaseReturnListTraits {
    using Model = PurchaseReturn;
    using Repository = PurchaseReturnRepository;
    using SyncService = PurchaseReturnSyncService;
    static SyncKind kind() { return SyncKind::purchaseReturns; }
};

class PurchaseReturnController : public data::ListController<PurchaseReturnListTraits> {
public:
    using ListController::ListController;

    // A return list is read whole: there are no further pages to load.
    QCoro::Task<void> loadMore() = delete;
};
