#pragma once
namespace engine { class PluginRegistrar; }

namespace plugins {
// The name under which the object store library plug-in registers with the engine.
inline constexpr char kObjectboxPluginName[] = "objectbox";
} // namespace plugins

// Registers the object store library plug-in's interfaces with the engine's registrar.
void registerObjectboxPlugin(engine::PluginRegistrar* registrar);
