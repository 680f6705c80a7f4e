#pragma once
// An in-memory secure store for tests, and a registry of fake plug-ins that becomes the
// current one, so that code looking up plug-ins through the registry finds the fakes.
#include "support/fake_document_plugins.h"

#include <engine/plugin_registrar.h>
#include <plugins/secure_storage.h>

#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace testsupport {

class FakeSecureStorage : public plugins::SecureStorageBackend {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> removeAll() override;

    // What is stored now; tests may also seed it directly.
    QMap<QString, QString>& values() { return _values; }
    // When set, every operation throws plugins::SecureStorageError with this message (a locked
    // keyring, a cancelled unlock prompt).
    void setFailure(std::optional<QString> message) { _failure = std::move(message); }

private:
    void throwIfFailing() const;

    QMap<QString, QString> _values;
    std::optional<QString> _failure;
};

struct FakePlugins {
    std::shared_ptr<FakeSecureStorage> secureStorage;
    std::shared_ptr<FakePrinting> printing;
    std::shared_ptr<FakeShare> share;
    // The Bluetooth printer runs over a fake link whose state tests set and read.
    std::shared_ptr<FakeBluetoothTransport::State> bluetooth;
    std::shared_ptr<plugins::BluetoothPrinter> bluetoothPrinter;
};

// Registers the fakes in `registry` under the plug-ins' registrar names.
FakePlugins installFakePlugins(engine::PluginRegistry& registry);

// A registry with the fakes installed that is the current one while the object lives.
class FakePluginRegistry {
public:
    FakePluginRegistry();
    ~FakePluginRegistry();
    FakePluginRegistry(const FakePluginRegistry&) = delete;
    FakePluginRegistry& operator=(const FakePluginRegistry&) = delete;

    engine::PluginRegistry& registry() { return _registry; }
    FakeSecureStorage& secureStorage() { return *_fakes.secureStorage; }
    const FakePlugins& fakes() const { return _fakes; }

private:
    engine::PluginRegistry _registry;
    FakePlugins _fakes;
};

// Installs the fakes in the current registry (the fallback one when no engine runs) and
// gives them; for tests that need no scope of their own.
FakePlugins installFakePlugins();

} // namespace testsupport
