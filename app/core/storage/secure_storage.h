#pragma once
// The bearer token and the signed-in user, kept across restarts in the platform's secure store
// (the secure-storage plug-in found in the plug-in registry). Keys: "token" and "user".
#include <QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <optional>

class SecureStorage {
public:
    SecureStorage() = delete;

    // Failures of the secure store reach the caller (std::runtime_error when no secure-storage
    // plug-in is registered).
    static QCoro::Task<void> saveToken(QString token);
    static QCoro::Task<std::optional<QString>> getToken();
    // The signed-in user, kept as the JSON text of its toJson() and read back with its type's
    // fromJson() (the auth feature's UserModel). Never fail: a failure is logged and the user
    // treated as not stored.
    template <class User>
    static QCoro::Task<void> saveUser(User user);
    template <class User>
    static QCoro::Task<std::optional<User>> getUser();
    // The stored user as its JSON object, for readers that need a field of it only.
    static QCoro::Task<void> saveUserJson(nlohmann::ordered_json user);
    static QCoro::Task<std::optional<nlohmann::ordered_json>> getUserJson();
    // Deletes every key of the program's secure store.
    static QCoro::Task<void> clear();

    // Moves each time saveToken or clear is called (at the call, before the store is
    // written), so that work begun under one session can tell that the session changed.
    static std::uint64_t sessionGeneration();

    static constexpr const char* kTokenKey = "token";
    static constexpr const char* kUserKey = "user";

private:
    static void _logUserFailure(const char* marker, const std::exception& e);
};

template <class User>
QCoro::Task<void> SecureStorage::saveUser(User user) {
    std::optional<nlohmann::ordered_json> json;
    try {
        json = user.toJson();
    } catch (const std::exception& e) {
        _logUserFailure("❌ ERROR SAVING USER: ", e);
        co_return;
    }
    co_await saveUserJson(std::move(*json));
}

template <class User>
QCoro::Task<std::optional<User>> SecureStorage::getUser() {
    const std::optional<nlohmann::ordered_json> json = co_await getUserJson();
    if (!json) co_return std::nullopt;
    try {
        co_return User::fromJson(*json);
    } catch (const std::exception& e) {
        _logUserFailure("❌ ERROR LOADING USER: ", e);
    }
    co_return std::nullopt;
}
