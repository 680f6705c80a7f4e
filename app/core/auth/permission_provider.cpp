/*
 * Turns the session state into a Permission and publishes a new one at each session change. The
 * provider builds a controller from its container's session; the controller derives one value at
 * construction and another whenever the session's notifier fires, both through
 * permissionFromSession, so the two paths follow the same rules.
 */
#include "core/auth/permission_provider.h"

#include <cstdio>

namespace {
void logLine(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}
QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
}  // namespace

Permission permissionFromSession(const SessionState& auth) {
    logLine(QStringLiteral("AUTH STATE: ") + boolText(auth.isLoading) + QStringLiteral(" | ") + boolText(auth.initialized));
    if (!auth.initialized || auth.isLoading) {
        logLine(QStringLiteral("PERMISSION: LOADING..."));
        return Permission::none();
    }
    // Permission keys name areas and actions only; nothing secret is written.
    logLine(QStringLiteral("USER PERMISSIONS: ") +
            (auth.user ? QStringLiteral("[") + auth.user->permissions.join(QStringLiteral(", ")) + QStringLiteral("]")
                       : QStringLiteral("null")));
    if (!auth.user) return Permission::none();
    return Permission(userRoleFromText(auth.user->role), auth.user->permissions);
}

// The base class is initialised before _auth, so auth is still intact when its state is read and
// is moved only afterwards.
PermissionController::PermissionController(std::shared_ptr<Session> auth)
    : StateNotifier(permissionFromSession(auth->sessionState())), _auth(std::move(auth)) {
    // With this as context object, the connection ends with the controller, so the lambda is not
    // called on a destroyed one.
    connect(&_auth->sessionNotifier(), &state::StateNotifierBase::stateChanged, this,
            [this] { setState(permissionFromSession(_auth->sessionState())); });
}

const state::Provider<PermissionController> permissionProvider = state::Provider<PermissionController>::keepAlive(
    [](state::ProviderContainer& c) { return std::make_shared<PermissionController>(session::read(c)); },
    "permissionProvider");
