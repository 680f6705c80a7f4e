/*
 * Implements the branch synchronisation interface by handing the call and its progress callback to
 * an engine specialised for branches, which holds the REST service.
 */
#pragma once
#include "features/branches/branch_kind.h"
#include "features/branches/branch_service.h"
#include "features/branches/branch_sync_service.h"

class BranchSyncServiceImpl : public BranchSyncService {
public:
    explicit BranchSyncServiceImpl(std::shared_ptr<BranchService> service) : _engine(std::move(service)) {}

    QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) override { return _engine.sync(std::move(onProgress)); }

private:
    data::SyncEngine<BranchKind> _engine;
};
