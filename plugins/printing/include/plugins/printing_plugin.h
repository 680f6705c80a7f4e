#pragma once
namespace engine { class PluginRegistrar; }

namespace plugins {
// The name under which the printing plug-in registers with the engine.
inline constexpr char kPrintingPluginName[] = "printing";
} // namespace plugins

// Registers the printing plug-in's interfaces with the engine's registrar.
void registerPrintingPlugin(engine::PluginRegistrar* registrar);
