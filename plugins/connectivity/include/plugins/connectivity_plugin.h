#pragma once
namespace engine { class PluginRegistrar; }

namespace plugins {
// The name under which the connectivity plug-in registers with the engine.
inline constexpr char kConnectivityPluginName[] = "connectivity";
} // namespace plugins

// Registers the connectivity plug-in's interfaces with the engine's registrar.
void registerConnectivityPlugin(engine::PluginRegistrar* registrar);
