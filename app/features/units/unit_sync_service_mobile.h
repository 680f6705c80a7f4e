/*
 * Implements the units' sync interface by passing the call on to a sync engine, which is built
 * over the REST service given to the constructor.
 */
#pragma once
#include "features/units/unit_kind.h"
#include "features/units/unit_service.h"
#include "features/units/unit_sync_service.h"

class UnitSyncServiceImpl : public UnitSyncService {
public:
    explicit UnitSyncServiceImpl(std::shared_ptr<UnitService> service) : _engine(std::move(service)) {}

    QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) override { return _engine.sync(std::move(onProgress)); }

private:
    data::SyncEngine<UnitKind> _engine;
};
