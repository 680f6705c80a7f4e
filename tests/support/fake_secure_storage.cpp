/*
 * Backs secure storage with a map in memory and registers that fake, along with printing, share
 * and Bluetooth ones, in a plug-in registry. Tests keep the returned pointers, so they see the
 * same objects as the code that looks them up.
 */
#include "support/fake_secure_storage.h"

#include <plugins/bluetooth_printer_plugin.h>
#include <plugins/printing_plugin.h>
#include <plugins/share_plugin.h>

#include <plugins/secure_storage_plugin.h>

namespace testsupport {

// Runs first in each storage operation, so a failing call leaves the values unchanged. The callers
// are coroutines, so the exception reaches whoever awaits the task.
void FakeSecureStorage::throwIfFailing() const {
    if (_failure) throw plugins::SecureStorageError(_failure->toStdString());
}

QCoro::Task<std::optional<QString>> FakeSecureStorage::read(QString key) {
    throwIfFailing();
    auto it = _values.constFind(key);
    if (it == _values.constEnd()) co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> FakeSecureStorage::write(QString key, QString value) {
    throwIfFailing();
    _values.insert(key, value);
    co_return;
}

QCoro::Task<void> FakeSecureStorage::remove(QString key) {
    throwIfFailing();
    _values.remove(key);
    co_return;
}

QCoro::Task<void> FakeSecureStorage::removeAll() {
    throwIfFailing();
    _values.clear();
    co_return;
}

FakePlugins installFakePlugins(engine::PluginRegistry& registry) {
    FakePlugins fakes;
    fakes.secureStorage = std::make_shared<FakeSecureStorage>();
    registry.registrarForPlugin(plugins::kSecureStoragePluginName)
        ->provide<plugins::SecureStorageBackend>(fakes.secureStorage);
    fakes.printing = std::make_shared<FakePrinting>();
    registry.registrarForPlugin(plugins::kPrintingPluginName)->provide<plugins::Printing>(fakes.printing);
    fakes.share = std::make_shared<FakeShare>();
    registry.registrarForPlugin(plugins::kSharePluginName)->provide<plugins::Share>(fakes.share);
    fakes.bluetooth = std::make_shared<FakeBluetoothTransport::State>();
    // The transport and the returned struct share one state object, so a test can still steer the
    // link after the printer owns the transport.
    fakes.bluetoothPrinter =
        std::make_shared<plugins::BluetoothPrinter>(std::make_unique<FakeBluetoothTransport>(fakes.bluetooth));
    registry.registrarForPlugin(plugins::kBluetoothPrinterPluginName)->provide<plugins::BluetoothPrinter>(fakes.bluetoothPrinter);
    return fakes;
}

FakePlugins installFakePlugins() { return installFakePlugins(engine::PluginRegistry::current()); }

// `_registry` is declared before `_fakes`, so it already exists when the fakes are installed in
// it.
FakePluginRegistry::FakePluginRegistry() : _fakes(installFakePlugins(_registry)) {
    engine::PluginRegistry::setCurrent(&_registry);
}

FakePluginRegistry::~FakePluginRegistry() {
    // If another registry has become current meanwhile, it stays in place.
    if (&engine::PluginRegistry::current() == &_registry) engine::PluginRegistry::setCurrent(nullptr);
}

} // namespace testsupport
