/*
 * Puts the generic engine, fixed to EstimateKind, behind the estimates' synchronisation interface;
 * the REST service is handed to the engine and sync passes the progress callback on.
 */
#pragma once
#include "features/estimates/estimate_kind.h"
#include "features/estimates/estimate_service.h"
#include "features/estimates/estimate_sync_service.h"

class EstimateSyncServiceImpl : public EstimateSyncService {
public:
    explicit EstimateSyncServiceImpl(std::shared_ptr<EstimateService> service) : _engine(std::move(service)) {}

    QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) override { return _engine.sync(std::move(onProgress)); }

private:
    data::SyncEngine<EstimateKind> _engine;
};
