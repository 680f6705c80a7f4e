#pragma once
// The document fonts: Noto Sans (regular and bold), then Noto Sans Kannada and Noto Sans
// Malayalam for the letters Noto Sans lacks. They are read from the asset folder (data/assets/fonts, copied
// there at build time) once per process; every PDF embeds what it uses of them, so a
// document looks the same on any machine.
#include <QFont>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace documents {

// A font asset that cannot be read or is no usable font. The message names the asset.
class FontAssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DocumentFonts {
public:
    // The asset paths, relative to the asset folder.
    static inline const QStringList assetNames{QStringLiteral("fonts/NotoSans-Regular.ttf"),
                                               QStringLiteral("fonts/NotoSans-Bold.ttf"),
                                               QStringLiteral("fonts/NotoSansKannada-Regular.ttf"),
                                               QStringLiteral("fonts/NotoSansMalayalam-Regular.ttf")};

    // Loads the fonts on the first call; later calls return at once. Throws
    // FontAssetError when one cannot be read (and tries again on the next call).
    static void ensureLoaded();
    // The family names, base first, as the font files declare them (each once: the bold face
    // is of the base family). Loads the fonts.
    static QStringList families();
    // The folder the assets are read from: data/assets beside the program, or beside the
    // folder of the program (tests run from build/tests). MONDREL_ASSETS_DIR overrides it.
    static QString assetsDir();
    // Tests point the fonts at another folder; the next ensureLoaded() reads from there.
    static void setAssetsDirForTesting(const QString& dir);
};

} // namespace documents
