/*
 * Puts a screen and an access-denied page in one stacked layout and shows the one the current
 * permission calls for. The guard watches permissionProvider in its container, and each
 * notification runs _update, which asks the controller's present state for the key again. Loading
 * the module hands makeRouteGuard to the navigator, whose guards then follow the root container.
 */
#include "core/auth/route_guard.h"

#include "core/auth/permission_provider.h"
#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "core/widgets/app_bar.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"

AccessDeniedPage::AccessDeniedPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AccessDeniedPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new widgets::AppBar(QStringLiteral("Access Denied"), this));
    auto* text = new widgets::TextLabel(QStringLiteral("You do not have permission to access this page."), this);
    text->setObjectName(QStringLiteral("AccessDeniedText"));
    QFont f = text->font();
    f.setPixelSize(16);
    text->setFont(f);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text, 1);
}

RouteGuard::RouteGuard(QString permission, QWidget* child, QWidget* parent)
    : RouteGuard(std::move(permission), child, state::ProviderContainer::root(), parent) {}

RouteGuard::RouteGuard(QString permission, QWidget* child, state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), _permission(std::move(permission)), _child(child) {
    setObjectName(QStringLiteral("RouteGuard"));
    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);
    _denied = new AccessDeniedPage(this);
    // Added first, so it is the stack's current page until _update picks another.
    _stack->addWidget(_denied);
    if (_child) _stack->addWidget(_child);
    _permissionController = container.watch(permissionProvider, this, [this] { _update(); });
    // The watch callback serves later changes; this call chooses the first page from the state
    // held now.
    _update();
}

void RouteGuard::_update() {
    _granted = _permissionController->state().has(_permission);
    // _child is a QPointer and turns null if the screen is deleted elsewhere; the denied page then
    // shows even while _granted, and so isGranted(), is true.
    if (_granted && _child) {
        _stack->setCurrentWidget(_child);
    } else {
        _stack->setCurrentWidget(_denied);
    }
}

QWidget* makeRouteGuard(const QString& permission, QWidget* screen) {
    return new RouteGuard(permission, screen);
}

void installRouteGuard() {
    navigation::setRouteGuardFactory(&makeRouteGuard);
}

namespace {
// Every guarded row of the route table is wrapped from the moment the module is loaded.
[[maybe_unused]] const bool routeGuardInstalled = (installRouteGuard(), true);
}  // namespace
