/*
 * Reads and writes the token and the user record through the secure-storage plug-in, looked up
 * anew for each operation. The token calls let failures through to the caller, while the user
 * calls catch std::exception, log it and go on as if no user were stored. Saving a token or
 * clearing the store first advances the session counter and cancels the runs begun so far, and
 * only then touches the store.
 */
#include "core/storage/secure_storage.h"

#include "core/json/json_readers.h"
#include "core/sync/sync_activity.h"

#include <engine/plugin_registrar.h>
#include <plugins/secure_storage.h>

#include <iostream>
#include <memory>
#include <stdexcept>

namespace {

std::shared_ptr<plugins::SecureStorageBackend> backend() {
    auto b = engine::PluginRegistry::current().find<plugins::SecureStorageBackend>();
    if (!b) throw plugins::SecureStorageError("secure storage is not available");
    return b;
}

std::uint64_t g_sessionGeneration = 0;

} // namespace

std::uint64_t SecureStorage::sessionGeneration() { return g_sessionGeneration; }

QCoro::Task<void> SecureStorage::saveToken(QString token) {
    // Advanced before backend() can throw and before the write suspends, so the session counts as
    // changed even when the write then fails.
    ++g_sessionGeneration;
    SyncActivity::instance().sessionOrStoreChanged();
    auto b = backend();
    co_await b->write(QString::fromLatin1(kTokenKey), std::move(token));
}

QCoro::Task<std::optional<QString>> SecureStorage::getToken() {
    auto b = backend();
    co_return co_await b->read(QString::fromLatin1(kTokenKey));
}

// The user record is personal data: the log names the user's id and the size of the record,
// never its content.
QCoro::Task<void> SecureStorage::saveUserJson(nlohmann::ordered_json user) {
    try {
        // Inside the try because dump() throws on text that is not valid UTF-8.
        const std::string text = user.dump();
        std::cout << "🔥 SAVING USER JSON: user " << jsonio::anyText(user, "id").toStdString() << " (" << text.size()
                  << " bytes)" << std::endl;
        auto b = backend();
        co_await b->write(QString::fromLatin1(kUserKey), QString::fromStdString(text));
    } catch (const std::exception& e) {
        _logUserFailure("❌ ERROR SAVING USER: ", e);
    }
}

QCoro::Task<std::optional<nlohmann::ordered_json>> SecureStorage::getUserJson() {
    try {
        auto b = backend();
        const std::optional<QString> text = co_await b->read(QString::fromLatin1(kUserKey));
        if (text) std::cout << "🔥 LOADED USER JSON: (" << text->toUtf8().size() << " bytes)" << std::endl;
        else std::cout << "🔥 LOADED USER JSON: null" << std::endl;
        // A missing key and an empty value both mean no user; parsing empty text would log a
        // failure instead.
        if (!text || text->isEmpty()) co_return std::nullopt;
        // Parsed without exceptions: a parse error's text would quote part of the record.
        auto json = nlohmann::ordered_json::parse(text->toStdString(), nullptr, false);
        // Thrown to reach the catch below, so a damaged record is logged and the caller gets
        // nullopt.
        if (json.is_discarded()) throw std::runtime_error("stored user is not valid JSON");
        if (!json.is_object()) throw std::runtime_error("stored user is not a JSON object");
        co_return json;
    } catch (const std::exception& e) {
        _logUserFailure("❌ ERROR LOADING USER: ", e);
    }
    co_return std::nullopt;
}

void SecureStorage::_logUserFailure(const char* marker, const std::exception& e) {
    std::cout << marker << e.what() << std::endl;
}

QCoro::Task<void> SecureStorage::clear() {
    ++g_sessionGeneration;
    SyncActivity::instance().sessionOrStoreChanged();
    auto b = backend();
    co_await b->removeAll();
}
