#pragma once
// RouteGuard: shows its screen to users whose current Permission grants its key, and the
// access-denied page to everybody else. It follows permissionProvider, so it switches between
// the two at once when the user gains or loses the key.
//
// The guard is installed into the navigator's route table at start-up: every row with a
// permission key is built wrapped in a RouteGuard.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class PermissionController;
class QStackedLayout;

namespace state {
class ProviderContainer;
}

// "Access Denied" in the app bar (with a back button when a page lies below) and, centred,
// "You do not have permission to access this page." at text size 16.
class AccessDeniedPage : public QWidget {
    Q_OBJECT
public:
    explicit AccessDeniedPage(QWidget* parent = nullptr);
};

class RouteGuard : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `child`. Follows the permission of `container` (the program's).
    RouteGuard(QString permission, QWidget* child, QWidget* parent = nullptr);
    RouteGuard(QString permission, QWidget* child, state::ProviderContainer& container, QWidget* parent = nullptr);

    QString permission() const { return _permission; }
    QWidget* child() const { return _child; }
    bool isGranted() const { return _granted; }

private:
    void _update();

    QString _permission;
    QPointer<QWidget> _child;
    AccessDeniedPage* _denied = nullptr;
    QStackedLayout* _stack = nullptr;
    std::shared_ptr<PermissionController> _permissionController;
    bool _granted = false;
};

// The navigator's guard hook: wraps `screen` in a RouteGuard for `permission`.
QWidget* makeRouteGuard(const QString& permission, QWidget* screen);
// Installs makeRouteGuard as the navigator's guard (done when the module loads).
void installRouteGuard();
