#pragma once
// The products' REST interface: "/products-upsert", "/products-uuid/<uuid>",
// "/products-changed".
#include "core/data/rest_sync_service.h"
#include "features/products/product_kind.h"

class ProductService : public data::RestSyncService<Product> {
public:
    ProductService() : RestSyncService(ProductKind::spec()) {}

    QCoro::Task<Product> upsertProduct(jsonio::Json body) { return upsert(std::move(body)); }
    QCoro::Task<void> deleteProductByUuid(QString uuid, QString deviceId, qint64 updatedAt) {
        return deleteByUuid(std::move(uuid), std::move(deviceId), updatedAt);
    }
    // The changed products; the ones that do not decode are listed in `failures`.
    QCoro::Task<data::ChangedBatch<Product>> fetchChangedProducts(qint64 since) { return fetchChanged(since); }
};
