#pragma once
namespace engine { class PluginRegistrar; }

// Registers the share plug-in's interfaces with the engine's registrar.
void registerSharePlugin(engine::PluginRegistrar* registrar);
