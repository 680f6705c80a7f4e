#pragma once
// The sale returns' REST interface: "/sale-returns-upsert", "/sale-returns-uuid/<uuid>", "/sale-returns-changed".
#include "core/data/rest_sync_service.h"
#include "features/sales_return/sale_return_kind.h"

class SaleReturnService : public data::RestSyncService<SaleReturn> {
public:
    SaleReturnService() : RestSyncService(SaleReturnKind::spec()) {}

    QCoro::Task<SaleReturn> upsertSaleReturn(jsonio::Json body) { return upsert(std::move(body)); }
    QCoro::Task<void> deleteSaleReturnByUuid(QString uuid, QString deviceId, qint64 updatedAt) {
        return deleteByUuid(std::move(uuid), std::move(deviceId), updatedAt);
    }
    // The changed records; the ones that do not decode are listed in `failures`.
    QCoro::Task<data::ChangedBatch<SaleReturn>> fetchChangedSaleReturns(qint64 since) { return fetchChanged(since); }
};
