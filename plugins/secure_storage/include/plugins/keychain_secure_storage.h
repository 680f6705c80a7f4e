#pragma once
// The secure store on the desktop's keychain (Credential Manager on Windows, the Secret
// Service on Linux), never a plain-text file. Keychains cannot list what a program stored, so
// the store keeps the names of its keys in one more entry of its own; `removeAll` deletes
// every key named there. Operations run one after another, in call order.
#include "plugins/secure_storage.h"

#include <QString>
#include <QStringList>

#include <coroutine>
#include <deque>
#include <memory>
#include <stdexcept>

namespace plugins {

// Lets one coroutine at a time through, in the order they arrive.
class SerialGate {
public:
    class Turn {
    public:
        explicit Turn(SerialGate* gate) : _gate(gate) {}
        Turn(Turn&& other) noexcept : _gate(std::exchange(other._gate, nullptr)) {}
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        Turn& operator=(Turn&&) = delete;
        ~Turn() { if (_gate) _gate->leave(); }
    private:
        SerialGate* _gate;
    };

    struct Awaiter {
        SerialGate& gate;
        bool await_ready() noexcept {
            if (gate._busy) return false;
            gate._busy = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiter) { gate._waiting.push_back(waiter); }
        Turn await_resume() noexcept { return Turn(&gate); }
    };

    Awaiter enter() { return Awaiter{*this}; }

private:
    void leave();

    bool _busy = false;
    std::deque<std::coroutine_handle<>> _waiting;
};

class KeychainSecureStorage final : public SecureStorageBackend,
                                    public std::enable_shared_from_this<KeychainSecureStorage> {
public:
    // The keychain entry that lists the store's keys.
    static constexpr const char* kIndexKey = "mondrel.secure_storage.keys";

    explicit KeychainSecureStorage(QString service = QStringLiteral("mondrel"));

    QString service() const { return _service; }

    // No value when the key is not stored. Keychain failures throw SecureStorageError; an
    // empty or reserved key throws std::invalid_argument at the call.
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> removeAll() override;

private:
    QCoro::Task<std::optional<QString>> readChecked(QString key);
    QCoro::Task<void> writeChecked(QString key, QString value);
    QCoro::Task<void> removeChecked(QString key);
    QCoro::Task<std::optional<QString>> readEntry(QString key);
    QCoro::Task<void> writeEntry(QString key, QString value);
    QCoro::Task<void> deleteEntry(QString key);
    QCoro::Task<QStringList> readIndex();
    QCoro::Task<void> writeIndex(QStringList keys);

    QString _service;
    SerialGate _gate;
};

} // namespace plugins
