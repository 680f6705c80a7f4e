#pragma once
namespace engine { class PluginRegistrar; }

namespace plugins {
// The name under which the permissions plug-in registers with the engine.
inline constexpr char kPermissionsPluginName[] = "permissions";
} // namespace plugins

// Registers the permissions plug-in's interfaces with the engine's registrar.
void registerPermissionsPlugin(engine::PluginRegistrar* registrar);
