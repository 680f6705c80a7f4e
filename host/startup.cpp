#include "startup.h"

#include "host_window.h"
#include "platform/host_platform.h"
#include "platform/wide_text.h"

#include <QApplication>

#include <cstdio>
#include <iostream>
#include <memory>

#ifdef _WIN32
#include <io.h>
#define dup2 _dup2
#define fileno _fileno
#else
#include <unistd.h>
#endif

void OpenDebugConsole() { OpenDebugConsole(hostplatform::hostPlatform()); }

void OpenDebugConsole(hostplatform::HostPlatform& platform) {
    if (!platform.allocateConsole()) return;
    if (!platform.reopenOnConsole(stdout)) dup2(fileno(stdout), 1);
    if (!platform.reopenOnConsole(stderr)) dup2(fileno(stdout), 2);
    std::ios::sync_with_stdio();
    engine::resyncOutputStreams();
}

void ConnectConsole(hostplatform::HostPlatform& platform) {
    if (!platform.attachToParentConsole() && platform.isDebuggerPresent()) OpenDebugConsole(platform);
}

std::vector<std::string> EntrypointArgumentsFrom(const std::optional<std::vector<std::u16string>>& arguments) {
    std::vector<std::string> result;
    if (!arguments || arguments->empty()) return result;
    // The empty list has already returned above, so the subtraction cannot wrap around.
    result.reserve(arguments->size() - 1);
    for (size_t i = 1; i < arguments->size(); ++i) result.push_back(WideToUtf8((*arguments)[i]));
    return result;
}

std::vector<std::string> GetEntrypointArguments() {
    return EntrypointArgumentsFrom(hostplatform::hostPlatform().commandLineArguments());
}

engine::EngineProject MakeEngineProject() {
    engine::EngineProject project;
    project.assetsPath = QStringLiteral("data/assets");
    project.icuDataPath = QStringLiteral("data/icudtl.dat");
#ifdef _WIN32
    project.appModulePath = QStringLiteral("data/app.dll");
#else
    project.appModulePath = QStringLiteral("data/libapp.so");
#endif
    return project;
}

int RunHost(int argc, char** argv) {
    // This comes before QApplication, which removes the options it recognises from argc and argv;
    // the portable platform's copy therefore still has them all.
    hostplatform::setProgramArguments(argc, argv);
    auto& platform = hostplatform::hostPlatform();

    ConnectConsole(platform);

    platform.initializeCom();

    QApplication application(argc, argv);
    // The window decides when the program ends (it quits when closed), not Qt.
    QApplication::setQuitOnLastWindowClosed(false);

    engine::EngineProject project = MakeEngineProject();
    project.entrypointArguments = GetEntrypointArguments();

    auto window = std::make_unique<HostWindow>(project);
    if (!window->Open(QStringLiteral("mondrel"), {10, 10}, {1280, 720})) {
        window.reset();
        platform.uninitializeCom();
        return 1;
    }
    // With Qt's own quitting switched off, this flag makes closing the window end exec(); without
    // it the loop would keep running with no window.
    window->SetQuitWhenClosed(true);
    QApplication::exec();

    platform.uninitializeCom();
    window.reset();
    return 0;
}
