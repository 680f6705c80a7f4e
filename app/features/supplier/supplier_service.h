#pragma once
// The suppliers' REST interface: "/suppliers-upsert", "/suppliers-uuid/<uuid>",
// "/suppliers-changed".
#include "core/data/rest_sync_service.h"
#include "features/supplier/supplier_kind.h"

class SupplierService : public data::RestSyncService<Supplier> {
public:
    SupplierService() : RestSyncService(SupplierKind::spec()) {}

    QCoro::Task<Supplier> upsertSupplier(jsonio::Json body) { return upsert(std::move(body)); }
    QCoro::Task<void> deleteSupplierByUuid(QString uuid, QString deviceId, qint64 updatedAt) {
        return deleteByUuid(std::move(uuid), std::move(deviceId), updatedAt);
    }
    // The changed suppliers; the ones that do not decode are listed in `failures`.
    QCoro::Task<data::ChangedBatch<Supplier>> fetchChangedSuppliers(qint64 since) { return fetchChanged(since); }
};
