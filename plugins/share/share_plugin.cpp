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

// The folder of files handed over: "share" in the user's cache folder, readable by the user
// alone. Never a fixed name in the shared temporary folder, where another user of the computer
// could make it first, or put a link in its place, and read or redirect the files.
QString shareFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty()) return {};
    const QString dir = QDir(cache).filePath(QStringLiteral("share"));
    if (!QDir().mkpath(dir)) return {};
    const QFileInfo info(dir);
    if (info.isSymLink() || !info.isDir()) return {};
    if (!QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) return {};
    return dir;
}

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

    // The file is written under its own name to a folder of the user's own (see shareFolder),
    // then opened.
    bool shareData(const QByteArray& bytes, const QString& fileName, const QString&) override {
        const QString name = QFileInfo(fileName).fileName();
        if (name.isEmpty() || name == QLatin1String("..") || bytes.isEmpty()) return false;
        const QString dir = shareFolder();
        if (dir.isEmpty()) return false;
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
