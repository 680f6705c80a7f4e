#include "plugins/share_plugin.h"
#include "plugins/share.h"

#include <engine/plugin_registrar.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

// The desktop has no share sheet: each file opens with the desktop's handler, from where the
// user sends it on.
class DesktopShare final : public plugins::Share {
public:
    bool shareFiles(const QStringList& paths, const QString&) override {
        bool any = false;
        for (const QString& path : paths) {
            if (!QFileInfo(path).isFile()) continue;
            any = QDesktopServices::openUrl(QUrl::fromLocalFile(path)) || any;
        }
        return any;
    }
};

} // namespace

void registerSharePlugin(engine::PluginRegistrar* registrar) {
    if (!registrar) return;
    registrar->provide<plugins::Share>(std::make_shared<DesktopShare>());
}
