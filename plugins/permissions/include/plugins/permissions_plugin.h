#pragma once
namespace engine { class PluginRegistrar; }

// Registers the permissions plug-in's interfaces with the engine's registrar.
void registerPermissionsPlugin(engine::PluginRegistrar* registrar);
