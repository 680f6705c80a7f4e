#pragma once
namespace engine { class PluginRegistrar; }

namespace plugins {
// The name under which the URL launcher plug-in registers with the engine.
inline constexpr char kUrlLauncherPluginName[] = "url_launcher";
} // namespace plugins

// Registers the URL launcher plug-in's interfaces with the engine's registrar.
void registerUrlLauncherPlugin(engine::PluginRegistrar* registrar);
