#pragma once
namespace engine { class PluginRegistrar; }

// Registers the connectivity plug-in's interfaces with the engine's registrar.
void registerConnectivityPlugin(engine::PluginRegistrar* registrar);
