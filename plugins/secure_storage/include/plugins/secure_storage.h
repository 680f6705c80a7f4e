#pragma once
// Secure storage of small secrets (the session token and user). The real plug-in keeps them in
// the desktop's keyring; tests register an in-memory twin. All calls are asynchronous.
#include <QCoroTask>
#include <QString>
#include <QMap>
#include <optional>
#include <stdexcept>

namespace plugins {

// The secure store refused or could not serve a call: the keyring is locked, its unlock prompt
// was cancelled, or no keyring is available.
class SecureStorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SecureStorageBackend {
public:
    static constexpr const char* kInterfaceName = "plugins.SecureStorageBackend";
    virtual ~SecureStorageBackend() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
    virtual QCoro::Task<void> removeAll() = 0;
};

} // namespace plugins
