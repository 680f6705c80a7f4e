#include "plugins/permissions_plugin.h"
#include "plugins/permissions.h"

#include <engine/plugin_registrar.h>

namespace {

// A desktop program holds the rights of the user who runs it: nothing to ask for.
class DesktopPermissions final : public plugins::Permissions {
public:
    plugins::PermissionStatus status(const QString&) const override { return plugins::PermissionStatus::granted; }
    plugins::PermissionStatus request(const QString&) override { return plugins::PermissionStatus::granted; }
};

} // namespace

void registerPermissionsPlugin(engine::PluginRegistrar* registrar) {
    if (!registrar) return;
    registrar->provide<plugins::Permissions>(std::make_shared<DesktopPermissions>());
}
