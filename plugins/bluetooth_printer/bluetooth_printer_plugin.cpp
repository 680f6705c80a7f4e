#include "plugins/bluetooth_printer_plugin.h"
#include <engine/plugin_registrar.h>

void registerBluetoothPrinterPlugin(engine::PluginRegistrar* registrar) {
    (void)registrar;
}
