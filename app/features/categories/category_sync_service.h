#pragma once
// The categories' synchronisation: push every unsynced category, then pull the server's changes.
#include "core/data/sync_engine.h"

class CategorySyncService {
public:
    virtual ~CategorySyncService() = default;
    // What failed is in the outcome; throws only when the store cannot be reached.
    virtual QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) = 0;
};
