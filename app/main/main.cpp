#include "main/start_up.h"

#include <engine/app_entry.h>

// The application module's entry, run once by the engine on the UI thread. The start-up runs
// to its end on the event loop before this returns: 0 when MondrelApp is in the view, 1 when a
// step failed (the failure is logged and the host exits with 1 instead of an empty window).
// The start arguments that the host hands over are not read.
extern "C" Q_DECL_EXPORT int mondrel_app_main(engine::AppHost* host) {
    return appmain::runStartUp(appmain::programSteps(host));
}
