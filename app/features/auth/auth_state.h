#pragma once
// The session as every screen sees it: whether a restore or login runs, whether the stored
// session has been looked at, the signed-in user and the failure text of the last login.
#include "core/auth/session.h"
#include "features/auth/user_model.h"

#include <QString>

#include <optional>

struct AuthState {
    bool isLoading = true;
    bool initialized = false;
    std::optional<UserModel> user;
    std::optional<QString> error;

    // Before the stored session has been looked at.
    static AuthState start() { return AuthState{true, false, std::nullopt, std::nullopt}; }
    // Nobody signed in.
    static AuthState signedOut() { return AuthState{false, true, std::nullopt, std::nullopt}; }

    // isLoading, initialized and user keep their value unless given; error always takes the
    // given value, so a copy without one has no error. A user cannot be removed this way.
    struct Changes {
        std::optional<bool> isLoading;
        std::optional<bool> initialized;
        std::optional<UserModel> user;
        std::optional<QString> error;
    };
    AuthState copyWith(const Changes& changes) const {
        AuthState next = *this;
        if (changes.isLoading) next.isLoading = *changes.isLoading;
        if (changes.initialized) next.initialized = *changes.initialized;
        if (changes.user) next.user = changes.user;
        next.error = changes.error;
        return next;
    }

    // What core reads of the session (core/auth/session.h).
    SessionState toSession() const {
        SessionState s{isLoading, initialized, std::nullopt};
        if (user)
            s.user = SessionUser{user->id,        user->role,      user->permissions, user->shopName,
                                 user->shopPhone, user->shopEmail, user->shopAddress};
        return s;
    }
};
