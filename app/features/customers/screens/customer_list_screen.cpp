/*
 * Supplies the shared list screen with what is particular to customers: its texts, a binding to
 * the controller, the two delegates and a factory for the form. A customer's name does not vary by
 * language, so the text functions ignore that argument and the base screen gets no language
 * object.
 */
#include "features/customers/screens/customer_list_screen.h"

#include "features/customers/customer_provider.h"
#include "features/customers/screens/customer_form_screen.h"
#include "features/customers/widgets/customer_card.h"
#include "features/customers/widgets/customer_tile.h"

namespace {
using CustomerListBinding = listkit::ControllerBinding<CustomerController>;
}

// Static, because it is called for a base class argument before this object is built.
listkit::ListDescriptor CustomerListScreen::descriptor() {
    listkit::ListDescriptor d;
    d.title = QStringLiteral("Customers");
    d.searchHint = QStringLiteral("Search name or phone");
    d.addLabel = QStringLiteral("Add Customer");
    d.addIcon = QStringLiteral("person_add");
    d.errorText = QStringLiteral("Failed to load customers");
    d.emptyText = QStringLiteral("No customers found");
    d.headerNoun = QStringLiteral("customers");
    d.deleteTitle = QStringLiteral("Delete Customer");
    return d;
}

CustomerListScreen::CustomerListScreen(QWidget* parent)
    : ListScreen(
          descriptor(),
          [](QObject* screen) {
              auto controller = state::ProviderContainer::root().watch(customerProvider, screen);
              // The second function gives "Ann, 555" for a customer without an email and adds the
              // email as a third part otherwise. An empty stored email is treated as none, which
              // avoids a trailing comma.
              return std::make_unique<CustomerListBinding>(
                  controller, [](const Customer& c, const QString&) { return c.name; },
                  [](const Customer& c, const QString&) { return c.name + QStringLiteral(", ") + c.phone + (c.email && !c.email->isEmpty() ? QStringLiteral(", ") + *c.email : QString()); });
          },
          new CustomerCard, new CustomerTile,
          [this](int row) -> QWidget* {
              // A negative row stands for adding, and a row past the end gives no page.
              if (row < 0) return new CustomerFormScreen;
              // Valid because the factory above creates this same binding type.
              auto& items = static_cast<CustomerListBinding&>(binding()).itemModel();
              if (row >= items.rowCount()) return nullptr;
              return new CustomerFormScreen(items.item(row));
          },
          nullptr, parent) {
    setObjectName(QStringLiteral("CustomerListScreen"));
}
