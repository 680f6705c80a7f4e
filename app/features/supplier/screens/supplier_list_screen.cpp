/*
 * Sets up the shared list screen for suppliers: its texts, a binding to the watched controller,
 * the two delegates and the function that makes the form page. That one function serves both
 * adding and editing, chosen by the row number it is given. The controller is watched on the
 * screen's behalf, while the form reads the same provider for its own writes.
 */
#include "features/supplier/screens/supplier_list_screen.h"

#include "features/supplier/supplier_provider.h"
#include "features/supplier/screens/supplier_form_screen.h"
#include "features/supplier/widgets/supplier_card.h"
#include "features/supplier/widgets/supplier_tile.h"

namespace {
using SupplierListBinding = listkit::ControllerBinding<SupplierController>;
}

listkit::ListDescriptor SupplierListScreen::descriptor() {
    listkit::ListDescriptor d;
    d.title = QStringLiteral("Suppliers");
    d.searchHint = QStringLiteral("Search name or phone");
    d.addLabel = QStringLiteral("Add Supplier");
    d.addIcon = QStringLiteral("person_add");
    d.errorText = QStringLiteral("Failed to load suppliers");
    d.emptyText = QStringLiteral("No suppliers found");
    d.headerNoun = QStringLiteral("suppliers");
    d.deleteTitle = QStringLiteral("Delete Supplier");
    return d;
}

SupplierListScreen::SupplierListScreen(QWidget* parent)
    : ListScreen(
          descriptor(),
          [](QObject* screen) {
              auto controller = state::ProviderContainer::root().watch(supplierProvider, screen);
              // Both functions ignore the language, as a supplier has a single name. The second
              // describes a row, such as "Rice Mill, 12345, ACTIVE", or "Rice Mill, INACTIVE" when
              // the phone is none or empty.
              return std::make_unique<SupplierListBinding>(
                  controller, [](const Supplier& c, const QString&) { return c.name; },
                  [](const Supplier& c, const QString&) { return c.name + (c.phone && !c.phone->isEmpty() ? QStringLiteral(", ") + *c.phone : QString()) + (c.status ? QStringLiteral(", ACTIVE") : QStringLiteral(", INACTIVE")); });
          },
          new SupplierCard, new SupplierTile,
          [this](int row) -> QWidget* {
              // A negative row asks for a new supplier, so the form opens empty.
              if (row < 0) return new SupplierFormScreen;
              auto& items = static_cast<SupplierListBinding&>(binding()).itemModel();
              // A row past the end, as when the list has shrunk meanwhile, opens no page.
              if (row >= items.rowCount()) return nullptr;
              // The form takes its supplier by value, so typing in it does not touch the list's
              // item.
              return new SupplierFormScreen(items.item(row));
          },
          nullptr, parent) {
    setObjectName(QStringLiteral("SupplierListScreen"));
}
