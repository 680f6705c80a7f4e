#pragma once
// A session controller whose state a test sets directly, installed in a provider container in
// place of the real one (no restore from the secure store, no requests).
#include "core/state/provider.h"
#include "features/auth/auth_controller.h"

class FakeAuthController : public AuthController {
public:
    void set(AuthState next) { setState(std::move(next)); }

    static AuthState signedIn(const QString& role, const QStringList& keys, const QString& name = "Asha") {
        UserModel user;
        user.id = 7;
        user.name = name;
        user.role = role;
        user.permissions = keys;
        AuthState s = AuthState::signedOut();
        s.user = user;
        return s;
    }

    // Makes `container` hand out a fresh FakeAuthController; returns it.
    static std::shared_ptr<FakeAuthController> install(state::ProviderContainer& container, AuthState initial) {
        auto fake = std::make_shared<FakeAuthController>();
        fake->set(std::move(initial));
        container.overrideWith(authControllerProvider,
                               [fake](state::ProviderContainer&) -> std::shared_ptr<AuthController> { return fake; });
        return fake;
    }
};
