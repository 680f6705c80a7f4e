/*
 * Shows one menu as a grid of cards. The screen keeps the full list of items it was given and
 * filters it again through visibleMenuItems whenever the permission changes, so a right gained or
 * lost while it is open shows at once. The builders at the end take title and items from the menu
 * definitions by route.
 */
#include "features/dashboard/screens/menu_screen.h"

#include "core/auth/permission_provider.h"
#include "core/state/provider.h"
#include "core/widgets/app_bar.h"
#include "features/dashboard/widgets/card_grid.h"
#include "features/dashboard/widgets/dashboard_card.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

MenuScreen::MenuScreen(QString title, QList<MenuItem> items, QWidget* parent)
    : QWidget(parent), _title(std::move(title)), _items(std::move(items)) {
    setObjectName(QStringLiteral("MenuScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new widgets::AppBar(_title, this));

    _noAccess = new widgets::TextLabel(QStringLiteral("No access"), this);
    _noAccess->setObjectName(QStringLiteral("MenuNoAccess"));
    _noAccess->setAlignment(Qt::AlignCenter);
    layout->addWidget(_noAccess, 1);

    _scroll = new QScrollArea(this);
    auto* scroll = _scroll;
    scroll->setObjectName(QStringLiteral("MenuScroll"));
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the cards; the area scrolls to the one it reaches
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    CardGridSpec spec;
    spec.breakpoint = 900;
    spec.wideColumns = 4;
    spec.narrowColumns = 2;
    spec.wideAspect = spec.narrowAspect = 1.0;
    spec.spacing = 16;
    spec.margins = QMargins(16, 16, 16, 16);
    // Made without a parent, since the scroll area takes ownership in setWidget.
    _grid = new CardGrid(spec);
    scroll->setWidget(_grid);
    layout->addWidget(scroll, 1);

    _permission = state::ProviderContainer::root().watch(permissionProvider, this, [this] { _rebuild(); });
    // Comes last because it uses the grid, both alternating widgets and _permission.
    _rebuild();
}

void MenuScreen::_rebuild() {
    const QList<MenuItem> visible = visibleMenuItems(_items, _permission->state());
    QList<QWidget*> cards;
    for (const MenuItem& item : visible) cards.append(new DashboardCard(item.title, item.icon, item.route, item.color));
    // The grid replaces its former cards, so pointers obtained earlier from cards() must not be
    // kept across a change of permission.
    _grid->setCards(cards);
    _noAccess->setVisible(visible.isEmpty());
    _scroll->setVisible(!visible.isEmpty());
}

QList<DashboardCard*> MenuScreen::cards() const {
    QList<DashboardCard*> out;
    // The grid's order is kept; entries that are deleted or no DashboardCard are left out.
    for (const auto& c : _grid->cards()) {
        if (auto* card = qobject_cast<DashboardCard*>(c.data())) out.append(card);
    }
    return out;
}

bool MenuScreen::showsNoAccess() const {
    // Reads the label's own flag, so the answer is right even before the screen is shown.
    return !_noAccess->isHidden();
}

namespace menus {
namespace {
QWidget* build(const char* route) {
    // The route must be one listed in buildMenus, since the result is used without a null test.
    // The five callers below pass exactly those routes; a new builder needs its menu defined
    // first.
    const MenuDefinition* menu = menuDefinition(QString::fromLatin1(route));
    // Title and items are copied into the screen. It has no parent yet, so the caller takes
    // ownership.
    return new MenuScreen(menu->title, menu->items);
}
}  // namespace
QWidget* transactions() { return build("/menu/transactions"); }
QWidget* reports() { return build("/menu/reports"); }
QWidget* masters() { return build("/menu/masters"); }
QWidget* settings() { return build("/menu/settings"); }
QWidget* accounts() { return build("/menu/accounts"); }
}  // namespace menus
