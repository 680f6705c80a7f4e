#include "plugins/secure_storage_plugin.h"
#include <engine/plugin_registrar.h>

void registerSecureStoragePlugin(engine::PluginRegistrar* registrar) {
    (void)registrar;
}
