#pragma once
// The branches list's state: the page as an asynchronous value, the search text, paging
// flags, synchronisation progress, the unsynced count and the last synchronisation.
#include "core/data/list_controller.h"
#include "features/branches/branch_repository_mobile.h"
#include "features/branches/branch_sync_service.h"

struct BranchListTraits {
    using Model = Branch;
    using Repository = BranchRepository;
    using SyncService = BranchSyncService;
    static SyncKind kind() { return SyncKind::branches; }
};

class BranchController : public data::ListController<BranchListTraits> {
public:
    using ListController::ListController;

    // Soft-deletes the branch, recounts and reloads; a failure becomes the error state.
    auto deleteBranch(const Branch& branch) { return del(branch.uuid); }
};
