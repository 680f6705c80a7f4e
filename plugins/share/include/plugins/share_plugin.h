#pragma once
namespace engine { class PluginRegistrar; }

namespace plugins {
// The name under which the share plug-in registers with the engine.
inline constexpr char kSharePluginName[] = "share";
} // namespace plugins

// Registers the share plug-in's interfaces with the engine's registrar.
void registerSharePlugin(engine::PluginRegistrar* registrar);
