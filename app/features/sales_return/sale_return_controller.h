#pragma once
// The sale returns list's state: the whole list as an asynchronous value, the synchronisation
// progress, the unsynced count and the last synchronisation; the one door through which
// screens store, delete and synchronise sale returns. It keeps no search: a screen searches
// the list with a Search of its own.
#include "core/data/list_controller.h"
#include "features/sales_return/sale_return_repository_mobile.h"
#include "features/sales_return/sale_return_sync_service.h"

struct SaleReturnListTraits {
    using Model = SaleReturn;
    using Repository = SaleReturnRepository;
    using SyncService = SaleReturnSyncService;
    static SyncKind kind() { return SyncKind::saleReturns; }
};

class SaleReturnController : public data::ListController<SaleReturnListTraits> {
public:
    using ListController::ListController;

    // A return list has no further pages to load.
    QCoro::Task<void> loadMore() = delete;
};
