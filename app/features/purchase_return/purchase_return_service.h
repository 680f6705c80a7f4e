#pragma once
// The purchase returns' REST interface: "/purchase-returns-upsert",
// "/purchase-returns-uuid/<uuid>", "/purchase-returns-changed".
#include "core/data/rest_sync_service.h"
#include "features/purchase_return/purchase_return_kind.h"

class PurchaseReturnService : public data::RestSyncService<PurchaseReturn> {
public:
    PurchaseReturnService() : RestSyncService(PurchaseReturnKind::spec()) {}

    QCoro::Task<PurchaseReturn> upsertPurchaseReturn(jsonio::Json body) { return upsert(std::move(body)); }
    QCoro::Task<void> deletePurchaseReturnByUuid(QString uuid, QString deviceId, qint64 updatedAt) {
        return deleteByUuid(std::move(uuid), std::move(deviceId), updatedAt);
    }
    // The changed records; the ones that do not decode are listed in `failures`.
    QCoro::Task<data::ChangedBatch<PurchaseReturn>> fetchChangedPurchaseReturns(qint64 since) {
        return fetchChanged(since);
    }
};
