#pragma once
// The sales' REST interface: "/sales-upsert", "/sales-uuid/<uuid>", "/sales-changed".
#include "core/data/rest_sync_service.h"
#include "features/sales/sale_kind.h"

class SaleService : public data::RestSyncService<Sale> {
public:
    SaleService() : RestSyncService(SaleKind::spec()) {}

    QCoro::Task<Sale> upsertSale(jsonio::Json body) { return upsert(std::move(body)); }
    QCoro::Task<void> deleteSaleByUuid(QString uuid, QString deviceId, qint64 updatedAt) {
        return deleteByUuid(std::move(uuid), std::move(deviceId), updatedAt);
    }
    // The changed records; the ones that do not decode are listed in `failures`.
    QCoro::Task<data::ChangedBatch<Sale>> fetchChangedSales(qint64 since) { return fetchChanged(since); }
};
