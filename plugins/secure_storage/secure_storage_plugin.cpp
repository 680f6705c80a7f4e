/*
 * Provides a shared KeychainSecureStorage to the engine under the plugins::SecureStorageBackend
 * interface; a null registrar registers nothing.
 */
#include "plugins/secure_storage_plugin.h"
#include "plugins/keychain_secure_storage.h"

#include <engine/plugin_registrar.h>

void registerSecureStoragePlugin(engine::PluginRegistrar* registrar) {
    if (!registrar) return;
    registrar->provide<plugins::SecureStorageBackend>(std::make_shared<plugins::KeychainSecureStorage>());
}
