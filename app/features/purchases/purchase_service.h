#pragma once
// The purchases' REST interface: "/purchases-upsert", "/purchases-uuid/<uuid>", "/purchases-changed".
#include "core/data/rest_sync_service.h"
#include "features/purchases/purchase_kind.h"

class PurchaseService : public data::RestSyncService<Purchase> {
public:
    PurchaseService() : RestSyncService(PurchaseKind::spec()) {}

    QCoro::Task<Purchase> upsertPurchase(jsonio::Json body) { return upsert(std::move(body)); }
    QCoro::Task<void> deletePurchaseByUuid(QString uuid, QString deviceId, qint64 updatedAt) {
        return deleteByUuid(std::move(uuid), std::move(deviceId), updatedAt);
    }
    // The changed records; the ones that do not decode are listed in `failures`.
    QCoro::Task<data::ChangedBatch<Purchase>> fetchChangedPurchases(qint64 since) { return fetchChanged(since); }
};
