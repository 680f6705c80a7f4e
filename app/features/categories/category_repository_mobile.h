#pragma once
// The categories' access to the local store: the live list newest first with a search, create,
// update, soft delete and the unsynced count. Never talks to the server.
#include "core/data/local_repository.h"
#include "core/state/provider.h"
#include "features/categories/paginated_categories.h"
#include "features/categories/category_kind.h"

class CategoryRepository : public data::LocalRepository<CategoryKind> {
public:
    QCoro::Task<PaginatedCategories> loadCategories(QString search) { return loadPage(std::move(search)); }
};

// One repository for the program's life.
extern const state::Provider<CategoryRepository> categoryRepositoryProvider;
