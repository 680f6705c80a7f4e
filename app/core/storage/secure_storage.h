#pragma once
// The bearer token and the signed-in user, kept across restarts in the platform's secure store
// (the secure-storage plug-in found in the plug-in registry). Keys: "token" and "user".
#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <optional>

#include "features/auth/user_model.h"

class SecureStorage {
public:
    SecureStorage() = delete;

    // Failures of the secure store reach the caller (std::runtime_error when no secure-storage
    // plug-in is registered).
    static QCoro::Task<void> saveToken(QString token);
    static QCoro::Task<std::optional<QString>> getToken();
    // Never fail: a failure is logged and the user treated as not stored.
    static QCoro::Task<void> saveUser(UserModel user);
    static QCoro::Task<std::optional<UserModel>> getUser();
    // Deletes every key of the program's secure store.
    static QCoro::Task<void> clear();

    // Moves each time saveToken or clear is called (at the call, before the store is
    // written), so that work begun under one session can tell that the session changed.
    static std::uint64_t sessionGeneration();

    static constexpr const char* kTokenKey = "token";
    static constexpr const char* kUserKey = "user";
};
