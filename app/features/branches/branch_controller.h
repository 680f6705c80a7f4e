#pragma once
// The branches list's state: the whole list as an asynchronous value, paging flags,
// synchronisation progress, the unsynced count and the last synchronisation. It keeps no
// search: a screen searches the list with a Search of its own.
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
