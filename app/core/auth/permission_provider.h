#pragma once
// permissionProvider: the current Permission, derived from the session at every change of it.
// While the session loads (or has not been looked at yet), and with nobody signed in, it is
// staff without keys, so guarded routes stay closed until the user is known.
#include "core/auth/permission.h"
#include "core/auth/session.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"

#include <memory>

// The permission of a session state (writes the diagnostic lines of the derivation).
Permission permissionFromSession(const SessionState& auth);

class PermissionController : public state::StateNotifier<Permission> {
    Q_OBJECT
public:
    explicit PermissionController(std::shared_ptr<Session> auth);

private:
    std::shared_ptr<Session> _auth;
};

extern const state::Provider<PermissionController> permissionProvider;
