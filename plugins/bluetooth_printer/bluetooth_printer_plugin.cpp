/*
 * Registers one shared printer backed by an RFCOMM transport; shared ownership lets its coroutines
 * lock weak_from_this().
 */
#include "plugins/bluetooth_printer_plugin.h"
#include "plugins/bluetooth_printer.h"

#include "rfcomm_transport.h"

#include <engine/plugin_registrar.h>

void registerBluetoothPrinterPlugin(engine::PluginRegistrar* registrar) {
    if (!registrar) return;
    registrar->provide<plugins::BluetoothPrinter>(
        std::make_shared<plugins::BluetoothPrinter>(std::make_unique<plugins::RfcommTransport>()));
}
