#pragma once
// The eight native plug-ins, registered with every engine in this order.
#include <array>

namespace engine {
class PluginRegistrar;
class PluginRegistry;
} // namespace engine

struct NativePlugin {
    const char* registrarName;
    void (*registerWith)(engine::PluginRegistrar* registrar);
};

const std::array<NativePlugin, 8>& NativePlugins();

// Asks the engine's registry for each plug-in's registrar, by name, and lets the plug-in
// register with it; once per engine, before its view is shown.
void RegisterNativePlugins(engine::PluginRegistry* registry);
