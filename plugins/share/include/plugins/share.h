#pragma once
// Hands files to the desktop so that the user can pass them on.
#include <QString>
#include <QStringList>

namespace plugins {

class Share {
public:
    static constexpr const char* kInterfaceName = "plugins.Share";
    virtual ~Share() = default;
    // Offers the files (absolute paths) with an optional text; false when none could be handed over.
    virtual bool shareFiles(const QStringList& paths, const QString& text) = 0;
};

} // namespace plugins
