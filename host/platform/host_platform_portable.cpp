// The portable host platform: standard streams are inherited from whoever started the
// program, there is no COM, the arguments come split already, and the light or dark
// preference is read from the desktop where it publishes one.
#include "platform/host_platform.h"
#include "platform/portable_host_platform.h"
#include "platform/wide_text.h"

#include <fstream>
#include <string>

namespace hostplatform {

namespace {
std::vector<std::string> g_programArguments;
} // namespace

void setProgramArguments(int argc, char** argv) {
    g_programArguments.clear();
    for (int i = 0; i < argc && argv && argv[i]; ++i) g_programArguments.emplace_back(argv[i]);
}

bool PortableHostPlatform::attachToParentConsole() {
    // The standard streams already lead to the parent's terminal, if it has one.
    return true;
}

bool PortableHostPlatform::isDebuggerPresent() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0) return std::stol(line.substr(10)) != 0;
    }
    return false;
}

bool PortableHostPlatform::allocateConsole() { return false; }

bool PortableHostPlatform::reopenOnConsole(std::FILE*) { return false; }

void PortableHostPlatform::initializeCom() {}

void PortableHostPlatform::uninitializeCom() {}

std::optional<std::vector<std::u16string>> PortableHostPlatform::commandLineArguments() {
    std::vector<std::u16string> args;
    args.reserve(g_programArguments.size());
    for (const std::string& a : g_programArguments) {
        std::u16string wide;
        if (!Utf8ToWide(a, wide)) wide.clear();
        args.push_back(std::move(wide));
    }
    return args;
}

std::optional<std::uint32_t> PortableHostPlatform::appsUseLightTheme() { return std::nullopt; }

void PortableHostPlatform::setDarkTitleBar(QWidget*, bool) {}

void PortableHostPlatform::enableNonClientDpiScaling(QWidget*) {
    // The window manager draws the frame; Qt scales the client area itself.
}

#ifndef _WIN32
HostPlatform& hostPlatform() {
    static PortableHostPlatform platform;
    return platform;
}
#endif

} // namespace hostplatform
