#pragma once
namespace engine { class PluginRegistrar; }

// Registers the secure storage plug-in's interfaces with the engine's registrar.
void registerSecureStoragePlugin(engine::PluginRegistrar* registrar);
