#pragma once
// The sales list's state: the whole list as an asynchronous value, the synchronisation
// progress, the unsynced count and the last synchronisation; the one door through which
// screens store, delete, number and synchronise sales. It keeps no search: a screen searches
// the list with a Search of its own.
#include "core/data/list_controller.h"
#include "features/sales/sale_repository_mobile.h"
#include "features/sales/sale_sync_service.h"

struct SaleListTraits {
    using Model = Sale;
    using Repository = SaleRepository;
    using SyncService = SaleSyncService;
    static SyncKind kind() { return SyncKind::sales; }
};

class SaleController : public data::ListController<SaleListTraits> {
public:
    using ListController::ListController;

    // The branch's next number; none when it cannot be made (the store is not open, ...).
    std::optional<QString> getNextInvoice(qint64 branchId) const {
        try {
            return repository().getNextInvoice(branchId);
        } catch (...) {
            return std::nullopt;
        }
    }
};
