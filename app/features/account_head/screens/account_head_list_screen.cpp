/*
 * Puts the account heads on the shared list screen by handing ListScreen a descriptor of texts, a
 * factory for the data binding, a card and a tile delegate, and a factory for the form page. The
 * binding joins the watched controller to the list and supplies two texts per head. The form
 * factory reads the row to edit back from that same binding's model.
 */
#include "features/account_head/screens/account_head_list_screen.h"

#include "features/account_head/account_head_provider.h"
#include "features/account_head/screens/account_head_form_screen.h"
#include "features/account_head/widgets/account_head_card.h"
#include "features/account_head/widgets/account_head_tile.h"

namespace {
using AccountHeadListBinding = listkit::ControllerBinding<AccountHeadController>;
}

listkit::ListDescriptor AccountHeadListScreen::descriptor() {
    listkit::ListDescriptor d;
    d.title = QStringLiteral("Account Heads");
    d.searchHint = QStringLiteral("Search account head name");
    d.addLabel = QStringLiteral("Add Account Head");
    d.addIcon = QStringLiteral("account_balance");
    d.errorText = QStringLiteral("Failed to load account heads");
    d.emptyText = QStringLiteral("No account heads found");
    d.headerNoun = QStringLiteral("");
    d.deleteTitle = QStringLiteral("Delete Account Head");
    // The list asks, with a fixed text; the card and tile only report the delete button.
    d.deleteMessage = QStringLiteral("Are you sure you want to delete this account head?");
    d.confirmInItem = false;
    d.syncTooltip = QStringLiteral("Sync account heads");
    return d;
}

AccountHeadListScreen::AccountHeadListScreen(QWidget* parent)
    : ListScreen(
          descriptor(),
          [](QObject* screen) {
              auto controller = state::ProviderContainer::root().watch(accountHeadProvider, screen);
              // The second text adds the type in capitals: "Rent" of type "expense" gives "Rent,
              // EXPENSE", and a head without a type gives its bare name with no comma.
              return std::make_unique<AccountHeadListBinding>(
                  controller, [](const AccountHead& c, const QString&) { return c.name; },
                  [](const AccountHead& c, const QString&) { return c.name + (c.type.isEmpty() ? QString() : QStringLiteral(", ") + c.type.toUpper()); });
          },
          new AccountHeadCard, new AccountHeadTile,
          [this](int row) -> QWidget* {
              // A negative row stands for no existing head, so the form opens empty to add one.
              if (row < 0) return new AccountHeadFormScreen;
              // This cast holds only while the factory above makes this very binding type; change
              // both together.
              auto& items = static_cast<AccountHeadListBinding&>(binding()).itemModel();
              if (row >= items.rowCount()) return nullptr;
              return new AccountHeadFormScreen(items.item(row));
          },
          nullptr, parent) {
    setObjectName(QStringLiteral("AccountHeadListScreen"));
}
