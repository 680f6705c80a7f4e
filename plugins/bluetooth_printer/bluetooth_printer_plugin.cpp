#include "plugins/bluetooth_printer_plugin.h"
#include "plugins/bluetooth_printer.h"

#include <engine/plugin_registrar.h>

namespace {

// Stands in until the serial-port link to the printers lands: no adapter, so the printer
// reports itself unavailable and every operation declines.
class NoAdapterTransport final : public plugins::BluetoothTransport {
public:
    bool isAdapterOn() const override { return false; }
    QCoro::Task<QList<plugins::BluetoothDevice>> pairedDevices() override { co_return {}; }
    QCoro::Task<bool> connectTo(QString) override { co_return false; }
    void disconnect() override {}
    bool isConnected() const override { return false; }
    QCoro::Task<bool> write(QByteArray) override { co_return false; }
};

} // namespace

void registerBluetoothPrinterPlugin(engine::PluginRegistrar* registrar) {
    if (!registrar) return;
    registrar->provide<plugins::BluetoothPrinter>(
        std::make_shared<plugins::BluetoothPrinter>(std::make_unique<NoAdapterTransport>()));
}
