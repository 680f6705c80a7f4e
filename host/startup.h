#pragma once
// The start-up of the host: console, COM, the engine project, the arguments for the
// application, the main window and the event loop.
#include <engine/engine.h>

#include <optional>
#include <string>
#include <vector>

namespace hostplatform {
class HostPlatform;
}

// Gives the process a new console and sends standard output and error to it.
void OpenDebugConsole();
void OpenDebugConsole(hostplatform::HostPlatform& platform);

// Attaches to the console of the parent process; without one, and only under a debugger,
// opens a console of its own.
void ConnectConsole(hostplatform::HostPlatform& platform);

// The process's arguments after the program's own name, as UTF-8 (an argument that is not
// valid text becomes the empty text); the empty list when they cannot be read.
std::vector<std::string> GetEntrypointArguments();

// The same from arguments already split (the program's name first), or from none.
std::vector<std::string> EntrypointArgumentsFrom(const std::optional<std::vector<std::u16string>>& arguments);

// The engine project of the "data" folder beside the executable.
engine::EngineProject MakeEngineProject();

// The whole run of the host, shared by the entries of every platform: the exit code.
int RunHost(int argc, char** argv);
