#pragma once
// The purchase list's state: the whole list as an asynchronous value, the synchronisation
// progress, the unsynced count and the last synchronisation; the one door through which
// screens store, delete, number and synchronise purchases. It keeps no search: a screen
// searches the list with a Search of its own.
#include "core/data/list_controller.h"
#include "features/purchases/purchase_repository_mobile.h"
#include "features/purchases/purchase_sync_service.h"

struct PurchaseListTraits {
    using Model = Purchase;
    using Repository = PurchaseRepository;
    using SyncService = PurchaseSyncService;
    static SyncKind kind() { return SyncKind::purchases; }
};

class PurchaseController : public data::ListController<PurchaseListTraits> {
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
