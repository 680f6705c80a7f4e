#include "plugins/url_launcher_plugin.h"
#include <engine/plugin_registrar.h>

void registerUrlLauncherPlugin(engine::PluginRegistrar* registrar) {
    (void)registrar;
}
