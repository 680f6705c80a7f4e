#pragma once
// The products' access to the local store: the live list newest first with a search,
// create, update, soft delete and the unsynced count. Never talks to the server.
#include "core/data/local_repository.h"
#include "core/state/provider.h"
#include "features/products/paginated_products.h"
#include "features/products/product_kind.h"

class ProductRepository : public data::LocalRepository<ProductKind> {
public:
    QCoro::Task<PaginatedProducts> loadProducts(QString search) { return loadPage(std::move(search)); }
};

// One repository for the program's life.
extern const state::Provider<ProductRepository> productRepositoryProvider;
