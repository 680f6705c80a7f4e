/*
 * Puts the supplier sync engine behind the SupplierSyncService interface: the REST service given
 * at construction moves into the engine, and sync() hands over to it.
 */
#pragma once
#include "features/supplier/supplier_kind.h"
#include "features/supplier/supplier_service.h"
#include "features/supplier/supplier_sync_service.h"

class SupplierSyncServiceImpl : public SupplierSyncService {
public:
    explicit SupplierSyncServiceImpl(std::shared_ptr<SupplierService> service) : _engine(std::move(service)) {}

    QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) override { return _engine.sync(std::move(onProgress)); }

private:
    data::SyncEngine<SupplierKind> _engine;
};
