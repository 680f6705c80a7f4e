#pragma once
// The branches' access to the local store: the live list newest first with a search,
// create, update, soft delete and the unsynced count. Never talks to the server.
#include "core/data/local_repository.h"
#include "core/state/provider.h"
#include "features/branches/paginated_branches.h"
#include "features/branches/branch_kind.h"

class BranchRepository : public data::LocalRepository<BranchKind> {
public:
    QCoro::Task<PaginatedBranches> loadBranches(QString search) { return loadPage(std::move(search)); }
};

// One repository for the program's life.
extern const state::Provider<BranchRepository> branchRepositoryProvider;
