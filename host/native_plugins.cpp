/*
 * Keeps one fixed table that pairs registrar names with registration functions, and walks it in
 * table order to hand each plug-in the registrar the given registry returns for its name. A null
 * registry registers nothing.
 */
#include "native_plugins.h"

#include <engine/plugin_registrar.h>
#include <plugins/bluetooth_printer_plugin.h>
#include <plugins/connectivity_plugin.h>
#include <plugins/objectbox_plugin.h>
#include <plugins/permissions_plugin.h>
#include <plugins/printing_plugin.h>
#include <plugins/secure_storage_plugin.h>
#include <plugins/share_plugin.h>
#include <plugins/url_launcher_plugin.h>

const std::array<NativePlugin, 8>& NativePlugins() {
    // Built on the first call and shared by later ones. The size is part of the type, so a ninth
    // entry also needs the header changed.
    static const std::array<NativePlugin, 8> plugins{{
        {plugins::kConnectivityPluginName, &registerConnectivityPlugin},
        {plugins::kSecureStoragePluginName, &registerSecureStoragePlugin},
        {plugins::kObjectboxPluginName, &registerObjectboxPlugin},
        {plugins::kPermissionsPluginName, &registerPermissionsPlugin},
        {plugins::kBluetoothPrinterPluginName, &registerBluetoothPrinterPlugin},
        {plugins::kPrintingPluginName, &registerPrintingPlugin},
        {plugins::kSharePluginName, &registerSharePlugin},
        {plugins::kUrlLauncherPluginName, &registerUrlLauncherPlugin},
    }};
    return plugins;
}

void RegisterNativePlugins(engine::PluginRegistry* registry) {
    if (!registry) return;
    for (const NativePlugin& plugin : NativePlugins())
        plugin.registerWith(registry->registrarForPlugin(plugin.registrarName));
}
