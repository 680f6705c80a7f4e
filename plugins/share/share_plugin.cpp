#include "plugins/share_plugin.h"
#include "plugins/share.h"

#include <engine/plugin_registrar.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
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

    // The file is written to a private temporary folder under its own name, then opened.
    bool shareData(const QByteArray& bytes, const QString& fileName, const QString&) override {
        const QString name = QFileInfo(fileName).fileName();
        if (name.isEmpty() || name == QLatin1String("..") || bytes.isEmpty()) return false;
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/mondrel-share";
        if (!QDir().mkpath(dir)) return false;
        QFile file(QDir(dir).filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        if (file.write(bytes) != bytes.size()) return false;
        file.close();
        return shareFiles({file.fileName()}, QString());
    }
};

} // namespace

void registerSharePlugin(engine::PluginRegistrar* registrar) {
    if (!registrar) return;
    registrar->provide<plugins::Share>(std::make_shared<DesktopShare>());
}
