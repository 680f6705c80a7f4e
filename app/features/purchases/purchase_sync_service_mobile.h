/*
 * Fits the generic synchronisation engine to the purchase interface: the engine receives the REST
 * service at construction, and sync() forwards to it with the progress callback.
 */
#pragma once
#include "features/purchases/purchase_kind.h"
#include "features/purchases/purchase_service.h"
#include "features/purchases/purchase_sync_service.h"

class PurchaseSyncServiceImpl : public PurchaseSyncService {
public:
    explicit PurchaseSyncServiceImpl(std::shared_ptr<PurchaseService> service) : _engine(std::move(service)) {}

    QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) override { return _engine.sync(std::move(onProgress)); }

private:
    data::SyncEngine<PurchaseKind> _engine;
};
