#pragma once
#include "platform/host_platform.h"

namespace hostplatform {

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
