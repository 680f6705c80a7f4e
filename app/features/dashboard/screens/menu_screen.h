#pragma once
// MenuScreen: one of the five menus ("/menu/transactions", ...): an app bar with the menu's
// title and a back button, and a grid of the items the current permission allows, or
// "No access" when it allows none. It follows permissionProvider.
#include "features/dashboard/dashboard_menus.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class CardGrid;
class DashboardCard;
class PermissionController;
class QLabel;
class QScrollArea;

class MenuScreen : public QWidget {
    Q_OBJECT
public:
    MenuScreen(QString title, QList<MenuItem> items, QWidget* parent = nullptr);

    QString title() const { return _title; }
    // The cards shown now, in order.
    QList<DashboardCard*> cards() const;
    bool showsNoAccess() const;

private:
    void _rebuild();

    QString _title;
    QList<MenuItem> _items;
    std::shared_ptr<PermissionController> _permission;
    CardGrid* _grid = nullptr;
    QScrollArea* _scroll = nullptr;
    QLabel* _noAccess = nullptr;
};

// Builders of the five menu routes for the route table.
namespace menus {
QWidget* transactions();
QWidget* reports();
QWidget* masters();
QWidget* settings();
QWidget* accounts();
}  // namespace menus
