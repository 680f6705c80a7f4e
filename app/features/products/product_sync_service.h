#pragma once
// The products' synchronisation: push every unsynced product, then pull the server's changes.
#include "core/data/sync_engine.h"

class ProductSyncService {
public:
    virtual ~ProductSyncService() = default;
    // What failed is in the outcome; throws only when the store cannot be reached.
    virtual QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) = 0;
};
