#pragma once
namespace engine { class PluginRegistrar; }

namespace plugins {
// The name under which the Bluetooth thermal printer plug-in registers with the engine.
inline constexpr char kBluetoothPrinterPluginName[] = "bluetooth_printer";
} // namespace plugins

// Registers the Bluetooth thermal printer plug-in's interfaces with the engine's registrar.
void registerBluetoothPrinterPlugin(engine::PluginRegistrar* registrar);
