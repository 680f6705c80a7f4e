/*
 * Puts the server's shops in a list and runs the status switch, deletion and the add or edit form
 * from it. One ShopBusySet is shared by the binding, both delegates and the screen: a running
 * change keeps its shop's id there, and the delegates read it to paint and to refuse clicks. A
 * click on a switch comes back through the set's toggle callback, which starts toggleStatus.
 */
#include "features/shops/screens/shop_list_screen.h"

#include "core/listkit/item_view.h"
#include "core/listkit/paged_binding.h"
#include "core/widgets/snack_bar.h"
#include "features/shops/screens/shop_form_screen.h"
#include "features/shops/shop_provider.h"
#include "features/shops/widgets/account_form_parts.h"
#include "features/shops/widgets/shop_card.h"

#include <QPointer>

namespace {

using ShopListBinding = listkit::PagedBinding<ShopController, Shop>;

// Runs a change of one shop with its card busy meanwhile.
QCoro::Task<void> whileBusy(std::shared_ptr<ShopBusySet> busy, qint64 id, QCoro::Task<void> change) {
    // Inserted before the first suspension, so a caller finds the shop busy as soon as this call
    // returns, unless the change has already ended.
    busy->ids.insert(id);
    try {
        co_await std::move(change);
    } catch (...) {
        // A failure must free the card too, or the shop would refuse clicks from then on; the
        // rethrow leaves the report to the caller.
        busy->ids.erase(id);
        throw;
    }
    busy->ids.erase(id);
}

} // namespace

listkit::ListDescriptor ShopListScreen::descriptor() {
    listkit::ListDescriptor d;
    d.title = QStringLiteral("Shops");
    d.searchHint = QStringLiteral("Search shop name, email or phone");
    d.addLabel = QStringLiteral("Add Shop");
    d.addIcon = QStringLiteral("storefront");
    d.errorText = QStringLiteral("Failed to load shops");
    d.emptyText = QStringLiteral("No shops found");
    d.showSyncButton = false;
    d.deleteTitle = QStringLiteral("Delete Shop");
    d.deleteMessage = QStringLiteral("This will disable all users under this shop. Continue?");
    return d;
}

// The set is made here because the base class's arguments need it before the _busy member exists.
ShopListScreen::ShopListScreen(QWidget* parent) : ShopListScreen(std::make_shared<ShopBusySet>(), parent) {}

ShopListScreen::ShopListScreen(std::shared_ptr<ShopBusySet> busy, QWidget* parent)
    : ListScreen(
          descriptor(),
          [busy](QObject* screen) {
              auto controller = state::ProviderContainer::root().watch(shopProvider, screen);
              return std::make_unique<ShopListBinding>(
                  controller, [](const Shop& s) { return QString::number(s.id.value_or(0)); },
                  [](const Shop& s, const QString&) { return s.name; },
                  [](const Shop& s, const QString&) {
                      return s.name + (s.status ? QStringLiteral(", ACTIVE") : QStringLiteral(", INACTIVE"));
                  },
                  [busy](std::shared_ptr<ShopController> c, Shop s) {
                      const qint64 id = s.id.value_or(0);
                      QCoro::Task<void> deleting = c->del(id);
                      return whileBusy(busy, id, std::move(deleting));
                  });
          },
          new ShopCard(busy), new ShopTile(busy),
          [this](int row) -> QWidget* {
              // A negative row asks for the empty form that adds a shop; a row past the end opens
              // nothing.
              if (row < 0) return new ShopFormScreen;
              auto& items = static_cast<ShopListBinding&>(binding()).itemModel();
              if (row >= items.items().size()) return nullptr;
              return new ShopFormScreen(items.item(row));
          },
          nullptr, parent),
      _busy(std::move(busy)) {
    setObjectName(QStringLiteral("ShopListScreen"));
    // The set is shared and can outlive the screen, so the callback holds a guarded pointer
    // instead of a bare this.
    _busy->toggle = [self = QPointer<ShopListScreen>(this)](int row) {
        if (!self) return;
        // Dropping a QCoro task does not cancel it: the coroutine runs on and reports its own
        // failure.
        QCoro::Task<void> started = self->toggleStatus(row);
        Q_UNUSED(started);
    };
}

std::shared_ptr<ShopController> ShopListScreen::controller() const {
    return static_cast<ShopListBinding&>(binding()).controller();
}

bool ShopListScreen::isBusy(qint64 shopId) const { return _busy->contains(shopId); }

QCoro::Task<void> ShopListScreen::toggleStatus(int row) {
    auto& items = static_cast<ShopListBinding&>(binding()).itemModel();
    if (row < 0 || row >= items.items().size()) co_return;
    const std::optional<qint64> id = items.item(row).id;
    if (!id || _busy->contains(*id)) co_return;
    QPointer<ShopListScreen> self(this);
    auto controller = this->controller();
    // These local copies keep the controller and the set alive if the screen is destroyed during
    // the wait.
    auto busy = _busy;
    std::optional<QString> failure;
    try {
        QCoro::Task<void> change = controller->toggleStatus(*id);
        QCoro::Task<void> running = whileBusy(busy, *id, std::move(change));
        // The id is in the set by now, so this repaint, asked for before the wait, shows the card
        // as busy.
        itemView()->viewport()->update();
        co_await std::move(running);
    } catch (...) {
        failure = accountform::failureText(std::current_exception());
    }
    // The screen may have been closed meanwhile; no member may be touched before this check.
    if (!self) co_return;
    itemView()->viewport()->update();
    if (failure) widgets::showErrorSnackBar(this, QStringLiteral("Status change failed: ") + *failure);
}
