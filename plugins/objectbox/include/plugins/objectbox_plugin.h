#pragma once
namespace engine { class PluginRegistrar; }

// Registers the objectbox plug-in's interfaces with the engine's registrar.
void registerObjectboxPlugin(engine::PluginRegistrar* registrar);
