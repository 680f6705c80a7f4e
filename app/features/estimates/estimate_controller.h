#pragma once
// The estimates list's state: the whole list as an asynchronous value, the synchronisation
// progress, the unsynced count and the last synchronisation; the one door through which
// screens store, delete, number and synchronise estimates. It keeps no search: a screen
// searches the list with a Search of its own.
#include "core/data/list_controller.h"
#include "features/estimates/estimate_repository_mobile.h"
#include "features/estimates/estimate_sync_service.h"

struct EstimateListTraits {
    using Model = Estimate;
    using Repository = EstimateRepository;
    using SyncService = EstimateSyncService;
    static SyncKind kind() { return SyncKind::estimates; }
};

class EstimateController : public data::ListController<EstimateListTraits> {
public:
    using ListController::ListController;

    // The branch's next number; none when it cannot be made (the store is not open, ...).
    std::optional<QString> getNextEstimateNo(qint64 branchId) const {
        try {
            return repository().getNextEstimateNo(branchId);
        } catch (...) {
            return std::nullopt;
        }
    }
};
