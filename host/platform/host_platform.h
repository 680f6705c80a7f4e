#pragma once
// The few calls of the host that belong to the operating system: the console, COM, the
// command line, the desktop's light or dark preference for the title bar and non-client
// DPI scaling. Windows has its own implementation; elsewhere a portable one stands in.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace hostplatform {

class HostPlatform {
public:
    virtual ~HostPlatform() = default;

    // Attaches to the console of the parent process; false when there is none.
    virtual bool attachToParentConsole() = 0;
    virtual bool isDebuggerPresent() = 0;
    // Makes a new console for the process; false when that is not possible.
    virtual bool allocateConsole() = 0;
    // Reopens `stream` (stdout or stderr) for writing on the console; false on failure.
    virtual bool reopenOnConsole(std::FILE* stream) = 0;

    // COM for the calling thread as a single-threaded apartment; results are not examined.
    virtual void initializeCom() = 0;
    virtual void uninitializeCom() = 0;

    // The process's arguments, the program's name first, as UTF-16; no value when they cannot
    // be split. An argument that is not valid text comes as the empty text.
    virtual std::optional<std::vector<std::u16string>> commandLineArguments() = 0;

    // The desktop's "apps use the light theme" value: 0 for dark, anything else for light;
    // no value when the desktop does not say.
    virtual std::optional<std::uint32_t> appsUseLightTheme() = 0;
    // Switches the title bar of a top-level window between dark and light.
    virtual void setDarkTitleBar(QWidget* window, bool dark) = 0;
    // Asks the system to scale the non-client area of a new window with its monitor's DPI.
    virtual void enableNonClientDpiScaling(QWidget* window) = 0;
};

// The implementation in use: the system's, unless one stands in for it.
HostPlatform& hostPlatform();
// The implementation for the system the program runs on.
HostPlatform& systemHostPlatform();
// Lets `platform` stand in for the system's (tests); null gives the system's back.
void setHostPlatform(HostPlatform* platform);

// The portable implementation keeps the program's arguments as the entry received them.
void setProgramArguments(int argc, char** argv);

} // namespace hostplatform
