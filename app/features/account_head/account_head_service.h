#pragma once
// The account heads' REST interface: "/account-heads-upsert", "/account-heads-uuid/<uuid>",
// "/account-heads-changed".
#include "core/data/rest_sync_service.h"
#include "features/account_head/account_head_kind.h"

class AccountHeadService : public data::RestSyncService<AccountHead> {
public:
    AccountHeadService() : RestSyncService(AccountHeadKind::spec()) {}

    QCoro::Task<AccountHead> upsertAccountHead(jsonio::Json body) { return upsert(std::move(body)); }
    QCoro::Task<void> deleteAccountHeadByUuid(QString uuid, QString deviceId, qint64 updatedAt) {
        return deleteByUuid(std::move(uuid), std::move(deviceId), updatedAt);
    }
    // The changed account heads; the ones that do not decode are listed in `failures`.
    QCoro::Task<data::ChangedBatch<AccountHead>> fetchChangedAccountHeads(qint64 since) { return fetchChanged(since); }
};
