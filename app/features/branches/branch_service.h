#pragma once
// The branches' REST interface: "/branches-upsert", "/branches-uuid/<uuid>",
// "/branches-changed".
#include "core/data/rest_sync_service.h"
#include "features/branches/branch_kind.h"

class BranchService : public data::RestSyncService<Branch> {
public:
    BranchService() : RestSyncService(BranchKind::spec()) {}

    QCoro::Task<Branch> upsertBranch(jsonio::Json body) { return upsert(std::move(body)); }
    QCoro::Task<void> deleteBranchByUuid(QString uuid, QString deviceId, qint64 updatedAt) {
        return deleteByUuid(std::move(uuid), std::move(deviceId), updatedAt);
    }
    // The changed branches; the ones that do not decode are listed in `failures`.
    QCoro::Task<data::ChangedBatch<Branch>> fetchChangedBranches(qint64 since) { return fetchChanged(since); }
};
