#pragma once
// The categories' REST interface: "/categories-upsert", "/categories-uuid/<uuid>", "/categories-changed".
#include "core/data/rest_sync_service.h"
#include "features/categories/category_kind.h"

class CategoryService : public data::RestSyncService<Category> {
public:
    CategoryService() : RestSyncService(CategoryKind::spec()) {}

    QCoro::Task<Category> upsertCategory(jsonio::Json body) { return upsert(std::move(body)); }
    QCoro::Task<void> deleteCategoryByUuid(QString uuid, QString deviceId, qint64 updatedAt) {
        return deleteByUuid(std::move(uuid), std::move(deviceId), updatedAt);
    }
    // The changed categories; the ones that do not decode are listed in `failures`.
    QCoro::Task<data::ChangedBatch<Category>> fetchChangedCategories(qint64 since) { return fetchChanged(since); }
};
