/*
 * Turns a text and a category into the product ids that RecordPages then reads. The category is
 * answered by a store query, the text by a scan of the search keys, and both together by a scan
 * that also looks each matching id up in the category's ids.
 */
#include "features/products/product_repository_mobile.h"

#include "core/data/reference_resolver.h"
#include "features/categories/category_kind.h"

#include <algorithm>

const state::Provider<ProductRepository> productRepositoryProvider = state::Provider<ProductRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<ProductRepository>(); }, "productRepositoryProvider");

ProductRepository::Pages ProductRepository::pagesOf(const QString& text, const std::optional<Category>& category,
                                                    const QString& language) const {
    std::vector<std::uint64_t> inCategory;
    if (category) {
        const std::optional<qint64> stored = data::findReference<CategoryKind>(category);
        if (!stored) return Pages(std::vector<std::uint64_t>{}); // taken now, so that it knows the writes it follows
        inCategory = ProductKind::liveIdsNewestFirst(ProductEntity_::category.equals(*stored));
        if (text.isEmpty()) return Pages(std::move(inCategory));
        // binary_search below needs ascending ids, and the query gives them newest first. The
        // result's order comes from the key scan, so this sort does not disturb it.
        std::sort(inCategory.begin(), inCategory.end());
    }
    if (text.isEmpty()) return Pages(idsWhereKey([](std::uint64_t, QStringView) { return true; }));
    const ProductKind::NameSearch search(text, language);
    return Pages(idsWhereKey([&](std::uint64_t id, QStringView key) {
        return search.finds(key) && (!category || std::binary_search(inCategory.begin(), inCategory.end(), id));
    }));
}
