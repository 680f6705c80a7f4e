/*
 * Opens URLs with QDesktopServices behind the plugins::UrlLauncher interface, under which one
 * shared launcher is given to the engine.
 */
#include "plugins/url_launcher_plugin.h"
#include "plugins/url_launcher.h"

#include <engine/plugin_registrar.h>

#include <QDesktopServices>

namespace {

class DesktopUrlLauncher final : public plugins::UrlLauncher {
public:
    // Checks the form alone: "shop.example/x" has no scheme and is refused.
    bool canLaunch(const QUrl& url) const override { return url.isValid() && !url.scheme().isEmpty(); }
    bool launch(const QUrl& url) override { return canLaunch(url) && QDesktopServices::openUrl(url); }
};

} // namespace

void registerUrlLauncherPlugin(engine::PluginRegistrar* registrar) {
    if (!registrar) return;
    registrar->provide<plugins::UrlLauncher>(std::make_shared<DesktopUrlLauncher>());
}
