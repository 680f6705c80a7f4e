#include "plugins/permissions_plugin.h"
#include <engine/plugin_registrar.h>

void registerPermissionsPlugin(engine::PluginRegistrar* registrar) {
    (void)registrar;
}
