// The entry of the executable `mondrel`: `wWinMain` on Windows, `main` elsewhere; both run
// the same start-up and return its exit code.
#include "startup.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    // Windows hands the command line over as one text; the host reads it itself.
    static char programName[] = "mondrel";
    static char* argv[] = {programName, nullptr};
    return RunHost(1, argv);
}
#else
int main(int argc, char** argv) { return RunHost(argc, argv); }
#endif
