/*
 * Joins the shared list screen to the stock controller through a paged binding, and holds the
 * first load back until the auth state names a user. Each auth change calls _setBranchOnce, and
 * the first settled state with a user passes the branch to the controller, which starts the
 * request. The two delegates and the base screen get the same language object, so one choice
 * governs them all. A row tap comes back through the page callback, which looks the row up in the
 * binding's model and opens no page.
 */
#include "features/stocks/screens/stock_list_screen.h"

#include "core/listkit/paged_binding.h"
#include "features/auth/auth_controller.h"
#include "features/stocks/stock_provider.h"
#include "features/stocks/widgets/stock_card.h"

#include <iostream>

namespace {
using StockListBinding = listkit::PagedBinding<StockController, StockModel>;

// The provider keeps its object alive, so repeated calls give the same instance.
std::shared_ptr<listkit::SelectedLanguage> selectedLanguage() {
    return state::ProviderContainer::root().read(stockSelectedLanguageProvider);
}
} // namespace

listkit::ListDescriptor StockListScreen::descriptor() {
    listkit::ListDescriptor d;
    d.title = QStringLiteral("Stock");
    d.searchHint = QStringLiteral("Search product");
    d.errorText = QStringLiteral("Failed to load stock");
    d.emptyText = QStringLiteral("No stock found");
    d.showSyncButton = false;
    d.showLanguageMenu = true;
    return d;
}

StockListScreen::StockListScreen(QWidget* parent)
    : ListScreen(
          descriptor(),
          [](QObject* screen) {
              auto controller = state::ProviderContainer::root().watch(stockProvider, screen);
              // The functions give a row's id as text, its name, and a one-line description: stock
              // 3 of "Rice" in English reads "Rice, 3.00, Low".
              return std::make_unique<StockListBinding>(
                  controller, [](const StockModel& s) { return QString::number(s.productId); },
                  [](const StockModel& s, const QString& code) { return s.getName(code); },
                  [](const StockModel& s, const QString& code) {
                      return s.getName(code) + QStringLiteral(", ") + QString::number(s.stock, 'f', 2) +
                             QStringLiteral(", ") + StockItemDelegate::_getStockLabel(s.stock, code);
                  });
          },
          new StockCard(selectedLanguage()), new StockTile(selectedLanguage()),
          [this](int row) -> QWidget* {
              // The cast relies on the binding being exactly the type made in the function above.
              // A row outside the model is ignored.
              auto& items = static_cast<StockListBinding&>(binding()).itemModel();
              if (row >= 0 && row < items.items().size()) _openLedger(items.item(row));
              return nullptr; // stock opens no page
          },
          selectedLanguage(), parent) {
    setObjectName(QStringLiteral("StockListScreen"));
    // No request goes out before the signed-in user's branch is known.
    _auth = state::ProviderContainer::root().watch(authControllerProvider, this, [this] { _setBranchOnce(); });
    // Covers a user already signed in when the screen opens. It must follow the assignment of
    // _auth, which it reads.
    _setBranchOnce();
}

std::shared_ptr<StockController> StockListScreen::controller() const {
    return static_cast<StockListBinding&>(binding()).controller();
}

// The flag goes up only after loading has ended with a user, so earlier calls leave the next auth
// change free to try again. After that, further auth changes do not restart the list.
void StockListScreen::_setBranchOnce() {
    if (_branchSet) return;
    const AuthState& auth = _auth->state();
    if (auth.isLoading || !auth.user) return;
    _branchSet = true;
    controller()->setBranch(auth.user->branchId);
}

void StockListScreen::_openLedger(const StockModel& stock) {
    std::cout << "Open ledger for product " << stock.productId << std::endl;
}
