#pragma once
// The units' synchronisation: push every unsynced unit, then pull the server's changes.
#include "core/data/sync_engine.h"

class UnitSyncService {
public:
    virtual ~UnitSyncService() = default;
    // What failed is in the outcome; throws only when the store cannot be reached.
    virtual QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) = 0;
};
