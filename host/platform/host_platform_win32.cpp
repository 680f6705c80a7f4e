// The Windows host platform: console attachment, COM, the shell's command-line split, the
// registry's light or dark app mode and the desktop window manager's dark title bar.
#include "platform/host_platform.h"

#include <QWidget>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>

namespace hostplatform {

namespace {

// The desktop window manager's immersive dark-mode attribute of a window.
constexpr DWORD kUseImmersiveDarkMode = 20;

constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kAppsUseLightTheme[] = L"AppsUseLightTheme";

HWND handleOf(QWidget* window) {
    return window ? reinterpret_cast<HWND>(window->winId()) : nullptr;
}

class Win32HostPlatform : public HostPlatform {
public:
    bool attachToParentConsole() override { return ::AttachConsole(ATTACH_PARENT_PROCESS) != FALSE; }

    bool isDebuggerPresent() override { return ::IsDebuggerPresent() != FALSE; }

    bool allocateConsole() override { return ::AllocConsole() != FALSE; }

    bool reopenOnConsole(std::FILE* stream) override {
        std::FILE* unused = nullptr;
        return ::freopen_s(&unused, "CONOUT$", "w", stream) == 0;
    }

    void initializeCom() override { (void)::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

    void uninitializeCom() override { ::CoUninitialize(); }

    std::optional<std::vector<std::u16string>> commandLineArguments() override {
        int count = 0;
        wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
        if (!argv) return std::nullopt;
        std::vector<std::u16string> args;
        args.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
        ::LocalFree(argv);
        return args;
    }

    std::optional<std::uint32_t> appsUseLightTheme() override {
        DWORD value = 0;
        DWORD size = sizeof(value);
        const LONG result = ::RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightTheme,
                                           RRF_RT_REG_DWORD, nullptr, &value, &size);
        if (result != ERROR_SUCCESS) return std::nullopt;
        return static_cast<std::uint32_t>(value);
    }

    void setDarkTitleBar(QWidget* window, bool dark) override {
        HWND hwnd = handleOf(window);
        if (!hwnd) return;
        const BOOL enable = dark ? TRUE : FALSE;
        ::DwmSetWindowAttribute(hwnd, kUseImmersiveDarkMode, &enable, sizeof(enable));
    }

    // Qt asks for the same while it creates the window; with the manifest's per-monitor (v2)
    // awareness the system scales the frame anyway. The call is kept for systems without it.
    void enableNonClientDpiScaling(QWidget* window) override {
        HWND hwnd = handleOf(window);
        if (!hwnd) return;
        HMODULE user32 = ::LoadLibraryA("User32.dll");
        if (!user32) return;
        using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);
        auto enable = reinterpret_cast<EnableNonClientDpiScalingFn>(
            reinterpret_cast<void*>(::GetProcAddress(user32, "EnableNonClientDpiScaling")));
        if (enable) enable(hwnd);
        ::FreeLibrary(user32);
    }
};

} // namespace

// Windows reads the command line itself.
void setProgramArguments(int, char**) {}

HostPlatform& systemHostPlatform() {
    static Win32HostPlatform platform;
    return platform;
}

} // namespace hostplatform
