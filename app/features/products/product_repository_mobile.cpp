#include "features/products/product_repository_mobile.h"

#include "core/data/reference_resolver.h"
#include "features/categories/category_kind.h"

const state::Provider<ProductRepository> productRepositoryProvider = state::Provider<ProductRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<ProductRepository>(); }, "productRepositoryProvider");

ProductRepository::Pages ProductRepository::pagesOf(const QString& text, const std::optional<Category>& category,
                                                    const QString& language) const {
    std::vector<std::uint64_t> ids;
    if (category) {
        const std::optional<qint64> stored = data::findReference<CategoryKind>(category);
        if (!stored) return Pages(std::vector<std::uint64_t>{}); // taken now, so that it knows the writes it follows
        ids = ProductKind::liveIdsNewestFirst(ProductEntity_::category.equals(*stored));
    } else {
        if (const auto mark = writeMark(); _liveIdsMark != mark) { // the mark first: a write meanwhile moves it on
            _liveIds = ProductKind::liveIdsNewestFirst();
            _liveIdsMark = mark;
        }
        ids = _liveIds;
    }
    if (text.isEmpty()) return Pages(std::move(ids));
    return Pages(std::move(ids), [needle = text.toLower(), language](const ProductEntity& e) {
        return ProductKind::nameContains(e, needle, language);
    });
}
