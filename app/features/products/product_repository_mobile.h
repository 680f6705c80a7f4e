#pragma once
// The products' access to the local store: the live list newest first with a search,
// create, update, soft delete and the unsynced count. Never talks to the server.
#include "core/data/local_repository.h"
#include "core/data/record_pages.h"
#include "core/state/provider.h"
#include "features/products/paginated_products.h"
#include "features/products/product_kind.h"

class ProductRepository : public data::LocalRepository<ProductKind> {
public:
    QCoro::Task<PaginatedProducts> loadProducts(QString search) { return loadPage(std::move(search)); }

    // The live products newest first, read a page at a time (the counter's grid, the line
    // dialog's suggestions): with a text (not empty) those whose name in `language` contains
    // it, case ignored (ProductKind::NameSearch); with a category, only that category's, read
    // through the store's index of the link (the category found by uuid, else by server id;
    // none found: no products). The products' search keys answer the rest: read at the first
    // list, they follow every write, so a keystroke reads no product but those it shows.
    using Pages = data::RecordPages<ProductKind>;
    Pages pagesOf(const QString& text, const std::optional<Category>& category,
                  const QString& language = QStringLiteral("en")) const;
};

// One repository for the program's life.
extern const state::Provider<ProductRepository> productRepositoryProvider;
