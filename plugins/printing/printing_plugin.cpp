#include "plugins/printing_plugin.h"
#include <engine/plugin_registrar.h>

void registerPrintingPlugin(engine::PluginRegistrar* registrar) {
    (void)registrar;
}
