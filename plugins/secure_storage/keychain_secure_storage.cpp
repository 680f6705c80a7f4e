#include "plugins/keychain_secure_storage.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <nlohmann/json.hpp>

#include <iostream>

namespace plugins {

void SerialGate::leave() {
    if (_waiting.empty()) {
        _busy = false;
        return;
    }
    // The turn passes straight to the next waiter; the gate stays busy.
    const std::coroutine_handle<> next = _waiting.front();
    _waiting.pop_front();
    next.resume();
}

namespace {

template <class Job>
void prepare(Job& job, const QString& key) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);  // never a plain-text file
    job.setKey(key);
}

[[noreturn]] void fail(const char* what, const QString& key, const QKeychain::Job& job) {
    throw SecureStorageError(std::string("secure storage: cannot ") + what + " \"" + key.toStdString() +
                             "\": " + job.errorString().toStdString());
}

void checkKey(const QString& key) {
    if (key.isEmpty()) throw std::invalid_argument("secure storage: empty key");
    if (key == QLatin1String(KeychainSecureStorage::kIndexKey))
        throw std::invalid_argument("secure storage: the key is reserved");
}

} // namespace

KeychainSecureStorage::KeychainSecureStorage(QString service) : _service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStorage::readEntry(QString key) {
    QKeychain::ReadPasswordJob job(_service);
    prepare(job, key);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    if (job.error() == QKeychain::EntryNotFound) co_return std::nullopt;
    if (job.error() != QKeychain::NoError) fail("read", key, job);
    co_return job.textData();
}

QCoro::Task<void> KeychainSecureStorage::writeEntry(QString key, QString value) {
    QKeychain::WritePasswordJob job(_service);
    prepare(job, key);
    job.setTextData(value);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    if (job.error() != QKeychain::NoError) fail("write", key, job);
}

QCoro::Task<void> KeychainSecureStorage::deleteEntry(QString key) {
    QKeychain::DeletePasswordJob job(_service);
    prepare(job, key);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound) fail("delete", key, job);
}

QCoro::Task<QStringList> KeychainSecureStorage::readIndex() {
    const std::optional<QString> text = co_await readEntry(QString::fromLatin1(kIndexKey));
    QStringList keys;
    if (!text) co_return keys;
    const auto json = nlohmann::ordered_json::parse(text->toStdString(), nullptr, false);
    if (!json.is_array()) {
        std::cout << "secure storage: the list of keys is unreadable; starting a new one" << std::endl;
        co_return keys;
    }
    for (const auto& item : json)
        if (item.is_string()) keys.append(QString::fromStdString(item.get<std::string>()));
    co_return keys;
}

QCoro::Task<void> KeychainSecureStorage::writeIndex(QStringList keys) {
    if (keys.isEmpty()) {
        co_await deleteEntry(QString::fromLatin1(kIndexKey));
        co_return;
    }
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (const QString& k : keys) json.push_back(k.toStdString());
    co_await writeEntry(QString::fromLatin1(kIndexKey), QString::fromStdString(json.dump()));
}

QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(QString key) {
    checkKey(key);  // before the task starts: a bad key fails at the call
    return readChecked(std::move(key));
}

QCoro::Task<std::optional<QString>> KeychainSecureStorage::readChecked(QString key) {
    const auto self = weak_from_this().lock();  // held until the operation ends
    const auto turn = co_await _gate.enter();
    co_return co_await readEntry(key);
}

QCoro::Task<void> KeychainSecureStorage::write(QString key, QString value) {
    checkKey(key);  // before the task starts: a bad key fails at the call
    return writeChecked(std::move(key), std::move(value));
}

QCoro::Task<void> KeychainSecureStorage::writeChecked(QString key, QString value) {
    const auto self = weak_from_this().lock();
    const auto turn = co_await _gate.enter();
    // The key joins the list before its value is stored, so that a value never exists that
    // removeAll would not find.
    QStringList keys = co_await readIndex();
    if (!keys.contains(key)) {
        keys.append(key);
        co_await writeIndex(keys);
    }
    co_await writeEntry(key, std::move(value));
}

QCoro::Task<void> KeychainSecureStorage::remove(QString key) {
    checkKey(key);  // before the task starts: a bad key fails at the call
    return removeChecked(std::move(key));
}

QCoro::Task<void> KeychainSecureStorage::removeChecked(QString key) {
    const auto self = weak_from_this().lock();
    const auto turn = co_await _gate.enter();
    co_await deleteEntry(key);
    QStringList keys = co_await readIndex();
    if (keys.removeAll(key) > 0) co_await writeIndex(keys);
}

QCoro::Task<void> KeychainSecureStorage::removeAll() {
    const auto self = weak_from_this().lock();
    const auto turn = co_await _gate.enter();
    QStringList keys = co_await readIndex();
    // The list goes last: a failure part-way leaves it naming every key that may remain (those
    // already deleted are skipped as missing next time).
    for (const QString& key : keys) co_await deleteEntry(key);
    co_await writeIndex({});
}

} // namespace plugins
