/*
 * Sets up the shared list screen for products. The base class receives the texts, a factory that
 * binds the product controller, a delegate each for cards and tiles, a function that opens the
 * form, and the language state. Delegates and screen read the same language provider, so they
 * share one choice.
 */
#include "features/products/screens/product_list_screen.h"

#include "core/format/formats.h"
#include "features/products/product_provider.h"
#include "features/products/screens/product_form_screen.h"
#include "features/products/widgets/product_card.h"

namespace {
using ProductListBinding = listkit::ControllerBinding<ProductController>;
}

listkit::ListDescriptor ProductListScreen::descriptor() {
    listkit::ListDescriptor d;
    d.title = QStringLiteral("Products");
    d.searchHint = QStringLiteral("Search product");
    d.addLabel = QStringLiteral("Add Product");
    d.addIcon = QStringLiteral("inventory_2");
    d.errorText = QStringLiteral("Failed to load products");
    d.emptyText = QStringLiteral("No products found");
    d.headerNoun = QStringLiteral("products");
    d.showLanguageMenu = true;
    d.deleteTitle = QStringLiteral("Delete Product");
    return d;
}

ProductListScreen::ProductListScreen(QWidget* parent)
    : ListScreen(
          descriptor(),
          [](QObject* screen) {
              // Watched on the screen's behalf, not just read: the provider drops its controller
              // when nobody watches it.
              auto controller = state::ProviderContainer::root().watch(productProvider, screen);
              return std::make_unique<ProductListBinding>(
                  controller, [](const Product& p, const QString& language) { return p.getName(language); },
                  [](const Product& p, const QString& language) {
                      return p.getName(language) + QStringLiteral(", Sale: ") + formats::money(p.salePrice) +
                             (p.status ? QStringLiteral(", ACTIVE") : QStringLiteral(", INACTIVE"));
                  });
          },
          new ProductCard(state::ProviderContainer::root().read(productSelectedLanguageProvider)),
          new ProductTile(state::ProviderContainer::root().read(productSelectedLanguageProvider)),
          [this](int row) -> QWidget* {
              // A negative row asks for an empty form. With 3 items, row 2 edits the last one and
              // row 3, as after the list has shrunk, gives no form.
              if (row < 0) return new ProductFormScreen;
              // The cast holds because the factory above makes exactly this type of binding.
              auto& items = static_cast<ProductListBinding&>(binding()).itemModel();
              if (row >= items.rowCount()) return nullptr;
              return new ProductFormScreen(items.item(row));
          },
          state::ProviderContainer::root().read(productSelectedLanguageProvider), parent) {
    setObjectName(QStringLiteral("ProductListScreen"));
}
