#include <engine/app_entry.h>
#include <QLabel>

// Application entry run by the engine. Shows an empty window until the shell lands.
extern "C" Q_DECL_EXPORT int mondrel_app_main(engine::AppHost* host) {
    auto* root = new QLabel;
    host->setRootWidget(root);
    return 0;
}
