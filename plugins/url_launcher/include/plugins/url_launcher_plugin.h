#pragma once
namespace engine { class PluginRegistrar; }

// Registers the url launcher plug-in's interfaces with the engine's registrar.
void registerUrlLauncherPlugin(engine::PluginRegistrar* registrar);
