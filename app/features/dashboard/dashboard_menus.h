#pragma once
// What the dashboard and the five menu screens show: the cards of each role and the items of
// each menu, with the permission key that decides whether an item is shown.
//
// Icons are names of the Material icon font (drawn through its ligatures).
#include "core/auth/permission.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// One card of the dashboard or one item of a menu.
struct MenuItem {
    QString title;
    QString icon;
    QString route;
    QColor color;
    QString permission;  // empty: shown to everyone
};

// One of the five menu screens.
struct MenuDefinition {
    QString route;  // "/menu/transactions", ...
    QString title;  // app bar title
    QList<MenuItem> items;
};

// The five menus, in the order "/menu/transactions", "/menu/reports", "/menu/masters",
// "/menu/settings", "/menu/accounts".
const QList<MenuDefinition>& menuDefinitions();
// The menu of a route; null when the route is not one of the five.
const MenuDefinition* menuDefinition(const QString& route);

// The items the user may see, in their order.
QList<MenuItem> visibleMenuItems(const QList<MenuItem>& items, const Permission& permission);

// A dashboard card: a menu item plus, on the Sync card only, the pending total, or that it
// could not be counted (then no value).
struct DashboardCardInfo {
    QString title;
    QString icon;
    QString route;
    QColor color;
    std::optional<int> value;
    bool countFailed = false;
};

// The dashboard's cards for a role, in order (see the table in dashboard_menus.cpp); none for
// the pending total: it could not be counted.
QList<DashboardCardInfo> dashboardCardsFor(UserRole role, const Permission& permission,
                                           std::optional<int> pendingTotal);

// The accent colour of a dashboard card, chosen by its lower-cased title.
QColor dashboardCardColor(const QString& title);

// The status line of a card: "Count failed" when its count could not be made (in the colour of
// failure texts on the white card), else "Manage <title>" without value, "All synced" at 0,
// else "<n> pending" (orange up to 20, red from 21).
struct CardStatus {
    QString text;
    QColor color;
    bool semiBold = false;
};
CardStatus dashboardCardStatus(const QString& title, std::optional<int> value, bool countFailed = false);
