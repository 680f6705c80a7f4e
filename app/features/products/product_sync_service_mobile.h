/*
 * Runs the products' synchronisation by handing each call to a SyncEngine for ProductKind, built
 * over the REST service given to the constructor.
 */
#pragma once
#include "features/products/product_kind.h"
#include "features/products/product_service.h"
#include "features/products/product_sync_service.h"

class ProductSyncServiceImpl : public ProductSyncService {
public:
    explicit ProductSyncServiceImpl(std::shared_ptr<ProductService> service) : _engine(std::move(service)) {}

    QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) override { return _engine.sync(std::move(onProgress)); }

private:
    data::SyncEngine<ProductKind> _engine;
};
