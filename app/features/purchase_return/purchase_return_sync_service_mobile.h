/*
 * Implements the synchronisation interface by handing each run to a SyncEngine over the purchase
 * return kind, which is given the REST service at construction.
 */
#pragma once
#include "features/purchase_return/purchase_return_kind.h"
#include "features/purchase_return/purchase_return_service.h"
#include "features/purchase_return/purchase_return_sync_service.h"

class PurchaseReturnSyncServiceImpl : public PurchaseReturnSyncService {
public:
    explicit PurchaseReturnSyncServiceImpl(std::shared_ptr<PurchaseReturnService> service)
        : _engine(std::move(service)) {}

    QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) override { return _engine.sync(std::move(onProgress)); }

private:
    data::SyncEngine<PurchaseReturnKind> _engine;
};
