#pragma once
#include "platform/host_platform.h"

namespace hostplatform {

// The desktop portal's "color-scheme" (0 no preference, 1 dark, 2 light) as the Windows
// value "AppsUseLightTheme" (0 dark, 1 light); no value without a preference.
std::optional<std::uint32_t> AppsUseLightThemeFromColorScheme(std::optional<std::uint32_t> colorScheme);

class PortableHostPlatform : public HostPlatform {
public:
    bool attachToParentConsole() override;
    bool isDebuggerPresent() override;
    bool allocateConsole() override;
    bool reopenOnConsole(std::FILE* stream) override;
    void initializeCom() override;
    void uninitializeCom() override;
    std::optional<std::vector<std::u16string>> commandLineArguments() override;
    std::optional<std::uint32_t> appsUseLightTheme() override;
    void setDarkTitleBar(QWidget* window, bool dark) override;
    void enableNonClientDpiScaling(QWidget* window) override;
};

} // namespace hostplatform
