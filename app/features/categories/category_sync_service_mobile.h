/*
 * Carries out the category synchronisation by passing it to a generic engine for this kind, built
 * over the REST service given to the constructor.
 */
#pragma once
#include "features/categories/category_kind.h"
#include "features/categories/category_service.h"
#include "features/categories/category_sync_service.h"

class CategorySyncServiceImpl : public CategorySyncService {
public:
    explicit CategorySyncServiceImpl(std::shared_ptr<CategoryService> service) : _engine(std::move(service)) {}

    QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) override { return _engine.sync(std::move(onProgress)); }

private:
    data::SyncEngine<CategoryKind> _engine;
};
