#pragma once
namespace engine { class PluginRegistrar; }

// Registers the bluetooth printer plug-in's interfaces with the engine's registrar.
void registerBluetoothPrinterPlugin(engine::PluginRegistrar* registrar);
