#pragma once
// The estimates' REST interface: "/estimates-upsert", "/estimates-uuid/<uuid>", "/estimates-changed".
#include "core/data/rest_sync_service.h"
#include "features/estimates/estimate_kind.h"

class EstimateService : public data::RestSyncService<Estimate> {
public:
    EstimateService() : RestSyncService(EstimateKind::spec()) {}

    QCoro::Task<Estimate> upsertEstimate(jsonio::Json body) { return upsert(std::move(body)); }
    QCoro::Task<void> deleteEstimateByUuid(QString uuid, QString deviceId, qint64 updatedAt) {
        return deleteByUuid(std::move(uuid), std::move(deviceId), updatedAt);
    }
    // The changed records; the ones that do not decode are listed in `failures`.
    QCoro::Task<data::ChangedBatch<Estimate>> fetchChangedEstimates(qint64 since) { return fetchChanged(since); }
};
