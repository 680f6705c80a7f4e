/*
 * Fits the generic synchronisation engine to the interface the list controller expects, passing
 * each sync call straight on to an engine set up for sale returns.
 */
#pragma once
#include "features/sales_return/sale_return_kind.h"
#include "features/sales_return/sale_return_service.h"
#include "features/sales_return/sale_return_sync_service.h"

class SaleReturnSyncServiceImpl : public SaleReturnSyncService {
public:
    explicit SaleReturnSyncServiceImpl(std::shared_ptr<SaleReturnService> service) : _engine(std::move(service)) {}

    QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) override { return _engine.sync(std::move(onProgress)); }

private:
    data::SyncEngine<SaleReturnKind> _engine;
};
