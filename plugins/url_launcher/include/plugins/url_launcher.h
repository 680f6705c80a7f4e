#pragma once
// Opens addresses (web pages, mail, files) with the desktop's handler.
#include <QUrl>

namespace plugins {

class UrlLauncher {
public:
    static constexpr const char* kInterfaceName = "plugins.UrlLauncher";
    virtual ~UrlLauncher() = default;
    virtual bool canLaunch(const QUrl& url) const = 0;
    // False when the desktop has no handler for the address or it fails to start.
    virtual bool launch(const QUrl& url) = 0;
};

} // namespace plugins
