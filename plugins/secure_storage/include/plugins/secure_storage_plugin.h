#pragma once
namespace engine { class PluginRegistrar; }

namespace plugins {
// The name under which the secure storage plug-in registers with the engine.
inline constexpr char kSecureStoragePluginName[] = "secure_storage";
} // namespace plugins

// Registers the secure storage plug-in's interfaces with the engine's registrar.
void registerSecureStoragePlugin(engine::PluginRegistrar* registrar);
