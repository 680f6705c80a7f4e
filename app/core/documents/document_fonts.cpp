/*
 * Finds the font assets, registers them with Qt and keeps their family names for the whole
 * process. A non-empty family list in the shared state means loading is done, so families() can
 * call ensureLoaded() every time at little cost. Switching the folder clears that list, which
 * makes the next call load again.
 */
#include "core/documents/document_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>

namespace documents {

namespace {

struct FontState {
    QStringList families;
    QString assetsOverride;
};

FontState& state() {
    static FontState s;
    return s;
}

} // namespace

QString DocumentFonts::assetsDir() {
    // The override wins over the environment variable, and both are returned without checking that
    // the folder exists.
    if (!state().assetsOverride.isEmpty()) return state().assetsOverride;
    const QByteArray env = qgetenv("MONDREL_ASSETS_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    const QString app = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {app + QStringLiteral("/data/assets"), app + QStringLiteral("/../data/assets")}) {
        if (QFile::exists(candidate + QLatin1Char('/') + assetNames.first())) return QDir::cleanPath(candidate);
    }
    // Neither candidate holds the first font, so ensureLoaded() will fail on this path with an
    // error naming the asset.
    return QDir::cleanPath(app + QStringLiteral("/data/assets"));
}

void DocumentFonts::setAssetsDirForTesting(const QString& dir) {
    state().assetsOverride = dir;
    state().families.clear();
}

void DocumentFonts::ensureLoaded() {
    if (!state().families.isEmpty()) return;
    const QString dir = assetsDir();
    QStringList families;
    for (const QString& name : assetNames) {
        QFile file(dir + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            throw FontAssetError(QStringLiteral("Cannot read the font \"assets/%1\"").arg(name).toStdString());
        const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
        const QStringList loaded = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (loaded.isEmpty())
            throw FontAssetError(QStringLiteral("\"assets/%1\" is not a usable font").arg(name).toStdString());
        if (!families.contains(loaded.first())) families << loaded.first();
    }
    // Stored only after every font has loaded: a throw above leaves the list empty and the next
    // call retries.
    state().families = families;
}

QStringList DocumentFonts::families() {
    ensureLoaded();
    return state().families;
}

} // namespace documents
