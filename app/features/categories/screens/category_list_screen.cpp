/*
 * Supplies the shared list screen with what is particular to categories: its texts, a binding to
 * the controller, a card and a tile delegate, and a factory for the form. The base screen and both
 * delegates get their language object from the same provider, so they agree on the language of the
 * names.
 */
#include "features/categories/screens/category_list_screen.h"

#include "features/categories/category_provider.h"
#include "features/categories/screens/category_form_screen.h"
#include "features/categories/widgets/category_card.h"

namespace {
using CategoryListBinding = listkit::ControllerBinding<CategoryController>;
}

// Static, because the constructor calls it for an argument of the base class, before this object
// is built.
listkit::ListDescriptor CategoryListScreen::descriptor() {
    listkit::ListDescriptor d;
    d.title = QStringLiteral("Categories");
    d.searchHint = QStringLiteral("Search category");
    d.addLabel = QStringLiteral("Add Category");
    d.addIcon = QStringLiteral("category");
    d.errorText = QStringLiteral("Failed to load categories");
    d.emptyText = QStringLiteral("No categories found");
    d.headerNoun = QStringLiteral("categories");
    d.showLanguageMenu = true;
    d.deleteTitle = QStringLiteral("Delete Category");
    return d;
}

CategoryListScreen::CategoryListScreen(QWidget* parent)
    : ListScreen(
          descriptor(),
          [](QObject* screen) {
              auto controller = state::ProviderContainer::root().watch(categoryProvider, screen);
              return std::make_unique<CategoryListBinding>(
                  controller, [](const Category& c, const QString& language) { return c.getName(language); },
                  [](const Category& c, const QString& language) {
                      // An active category named Tea gives "Tea, ACTIVE".
                      return c.getName(language) + (c.status ? QStringLiteral(", ACTIVE") : QStringLiteral(", INACTIVE"));
                  });
          },
          new CategoryCard(state::ProviderContainer::root().read(categorySelectedLanguageProvider)),
          new CategoryTile(state::ProviderContainer::root().read(categorySelectedLanguageProvider)),
          [this](int row) -> QWidget* {
              // With three rows, -1 opens an empty form, 2 opens the last category and 3 gives no
              // page.
              if (row < 0) return new CategoryFormScreen;
              // The cast relies on the binding factory above creating exactly this type; change
              // both together.
              auto& items = static_cast<CategoryListBinding&>(binding()).itemModel();
              if (row >= items.rowCount()) return nullptr;
              return new CategoryFormScreen(items.item(row));
          },
          state::ProviderContainer::root().read(categorySelectedLanguageProvider), parent) {
    setObjectName(QStringLiteral("CategoryListScreen"));
}
