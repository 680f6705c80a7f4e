/*
 * Finds or creates registrars by name and holds the process-wide current registry, which is not
 * owned here.
 */
#include "engine/plugin_registrar.h"

namespace engine {

namespace {
PluginRegistry* g_current = nullptr;
}

PluginRegistrar* PluginRegistry::registrarForPlugin(const std::string& pluginName) {
    for (const auto& r : _registrars)
        if (r->name() == pluginName) return r.get();
    // Held by unique_ptr, so pointers handed out earlier survive growth of the vector.
    _registrars.push_back(std::make_unique<PluginRegistrar>(pluginName));
    return _registrars.back().get();
}

PluginRegistry& PluginRegistry::current() {
    static PluginRegistry fallback;
    return g_current ? *g_current : fallback;
}

void PluginRegistry::setCurrent(PluginRegistry* registry) { g_current = registry; }

} // namespace engine
