#pragma once
// The sales' synchronisation: push every unsynced record, then pull the server's changes.
#include "core/data/sync_engine.h"

class SaleSyncService {
public:
    virtual ~SaleSyncService() = default;
    // What failed is in the outcome; throws only when the store cannot be reached.
    virtual QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) = 0;
};
