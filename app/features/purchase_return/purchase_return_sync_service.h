#pragma once
// The purchase returns' synchronisation: push every unsynced record, then pull the server's changes.
#include "core/data/sync_engine.h"

class PurchaseReturnSyncService {
public:
    virtual ~PurchaseReturnSyncService() = default;
    // What failed is in the outcome; throws only when the store cannot be reached.
    virtual QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) = 0;
};
