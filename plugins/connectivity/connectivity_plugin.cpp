#include "plugins/connectivity_plugin.h"
#include <engine/plugin_registrar.h>

void registerConnectivityPlugin(engine::PluginRegistrar* registrar) {
    (void)registrar;
}
