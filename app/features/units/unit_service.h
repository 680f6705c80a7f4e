#pragma once
// The units' REST interface: "/units-upsert", "/units-uuid/<uuid>", "/units-changed".
#include "core/data/rest_sync_service.h"
#include "features/units/unit_kind.h"

class UnitService : public data::RestSyncService<Unit> {
public:
    UnitService() : RestSyncService(UnitKind::spec()) {}

    QCoro::Task<Unit> upsertUnit(jsonio::Json body) { return upsert(std::move(body)); }
    QCoro::Task<void> deleteUnitByUuid(QString uuid, QString deviceId, qint64 updatedAt) {
        return deleteByUuid(std::move(uuid), std::move(deviceId), updatedAt);
    }
    // The changed units; the ones that do not decode are listed in `failures`.
    QCoro::Task<data::ChangedBatch<Unit>> fetchChangedUnits(qint64 since) { return fetchChanged(since); }
};
