#include "plugins/share_plugin.h"
#include <engine/plugin_registrar.h>

void registerSharePlugin(engine::PluginRegistrar* registrar) {
    (void)registrar;
}
