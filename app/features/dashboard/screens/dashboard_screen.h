#pragma once
// DashboardScreen ("/dashboard"): the home screen of a signed-in user. It shows one card per
// area the user's role may enter (see dashboardCardsFor), the Sync card with the number of
// local changes waiting (or that they could not be counted), a theme menu and the logout button.
//
// While it is shown it holds the list controllers of the fourteen synchronised kinds (made
// when missing), so that they stay alive beneath the console; the Sync card's total follows
// their counts as they are loaded and recounted.
//
// While the logout it started runs (the store's backup, then clearing the session and the
// store), the logout button is busy and the cards open nothing: the store is closed for part
// of that time, and nothing may start to read or write it. The Sync card keeps the count it
// showed when the logout began.
#include "core/auth/permission.h"
#include "core/sync/syncable_list.h"
#include "features/dashboard/dashboard_menus.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class AuthController;
class CardGrid;
class DashboardCard;
class PermissionController;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class Spinner;
class ThemeController;

class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit DashboardScreen(QWidget* parent = nullptr);

    QList<DashboardCard*> cards() const;
    DashboardCard* syncCard() const;
    // The changes waiting in every kind; none when a kind could not count them.
    std::optional<int> pendingTotal() const;
    bool showsSpinner() const;
    bool showsNoPermissions() const;
    QString welcomeText() const;

private:
    void _rebuild();
    void _obtainControllers();
    void _refreshPending();
    QList<DashboardCardInfo> _menuByRole(UserRole role, const Permission& permission,
                                         std::optional<int> pendingTotal) const;
    QCoro::Task<void> _logout();
    void _leaveForLogin();
    void _showSigningOut(bool signingOut);

    std::shared_ptr<AuthController> _auth;
    std::shared_ptr<PermissionController> _permission;
    std::shared_ptr<ThemeController> _theme;
    std::vector<std::shared_ptr<SyncableList>> _lists;

    QStackedLayout* _pages = nullptr;
    QWidget* _spinnerPage = nullptr;
    QWidget* _mainPage = nullptr;
    QLabel* _welcome = nullptr;
    QLabel* _noPermissions = nullptr;
    QScrollArea* _scroll = nullptr;
    CardGrid* _grid = nullptr;
    QToolButton* _logoutButton = nullptr;
    Spinner* _logoutSpinner = nullptr;
    bool _signingOut = false;
    QObject* _listWatch = nullptr;  // context of the connections to the current lists
    bool _leaving = false;
};
