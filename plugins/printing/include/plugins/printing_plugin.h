#pragma once
namespace engine { class PluginRegistrar; }

// Registers the printing plug-in's interfaces with the engine's registrar.
void registerPrintingPlugin(engine::PluginRegistrar* registrar);
