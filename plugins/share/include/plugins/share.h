#pragma once
// Hands files to the desktop so that the user can pass them on.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace plugins {

class Share {
public:
    static constexpr const char* kInterfaceName = "plugins.Share";
    virtual ~Share() = default;
    // Offers the files (absolute paths) with an optional text; false when none could be handed over.
    virtual bool shareFiles(const QStringList& paths, const QString& text) = 0;
    // Offers one file held in memory, under `fileName` (a bare name; folders in it are
    // dropped) with its MIME type; false when it could not be handed over.
    virtual bool shareData(const QByteArray& bytes, const QString& fileName, const QString& mimeType) = 0;
};

} // namespace plugins
