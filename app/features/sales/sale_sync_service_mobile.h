/*
 * Runs the sales' synchronisation by passing the progress callback on to a SyncEngine for
 * SaleKind, built on the REST service it is given.
 */
#pragma once
#include "features/sales/sale_kind.h"
#include "features/sales/sale_service.h"
#include "features/sales/sale_sync_service.h"

class SaleSyncServiceImpl : public SaleSyncService {
public:
    explicit SaleSyncServiceImpl(std::shared_ptr<SaleService> service) : _engine(std::move(service)) {}

    QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) override { return _engine.sync(std::move(onProgress)); }

private:
    data::SyncEngine<SaleKind> _engine;
};
