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
    // it, case ignored (ProductKind::nameContains); with a category, only that category's,
    // read through the store's index of the link (the category found by uuid, else by server
    // id; none found: no products). Only the ids of the category's or all products are taken
    // at once.
    using Pages = data::RecordPages<ProductKind, ProductKind::NameMembers>;
    // The ids of all live products are taken once for the keystrokes of a search, and again
    // after a write.
    Pages pagesOf(const QString& text, const std::optional<Category>& category,
                  const QString& language = QStringLiteral("en")) const;

private:
    mutable std::vector<std::uint64_t> _liveIds;
    mutable std::optional<std::pair<std::uint64_t, std::uint64_t>> _liveIdsMark;
};

// One repository for the program's life.
extern const state::Provider<ProductRepository> productRepositoryProvider;
