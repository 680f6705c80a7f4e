#include "plugins/objectbox_plugin.h"
#include <engine/plugin_registrar.h>

void registerObjectboxPlugin(engine::PluginRegistrar* registrar) {
    (void)registrar;
}
