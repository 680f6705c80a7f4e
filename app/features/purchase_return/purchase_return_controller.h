#pragma once
// The purchase return list's state: the page as an asynchronous value, the search text, the
// synchronisation progress, the unsynced count and the last synchronisation; the one door
// through which screens store, delete and synchronise purchase returns.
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
