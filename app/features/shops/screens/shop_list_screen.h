#pragma once
// ShopListScreen ("/shops"): the platform administrator's shops, page by page from the
// server, with the shop form. A card's switch changes the shop's status on the server; a
// deletion asks first. While either runs the card is busy; a failure comes up in a snack bar
// and the list stays as it was.
#include "core/listkit/list_screen.h"

#include <memory>

class ShopController;
struct ShopBusySet;

class ShopListScreen : public listkit::ListScreen {
    Q_OBJECT
public:
    explicit ShopListScreen(QWidget* parent = nullptr);
    ShopListScreen(std::shared_ptr<ShopBusySet> busy, QWidget* parent);
    static listkit::ListDescriptor descriptor();

    std::shared_ptr<ShopController> controller() const;
    bool isBusy(qint64 shopId) const;
    // The switch of the shop in `row`: awaits the status change (tests await it).
    QCoro::Task<void> toggleStatus(int row);

private:
    std::shared_ptr<ShopBusySet> _busy;
};
