// An application module for tests of the engine and the host. Its first start argument
// chooses what it does:
//   "fail"            the entry reports failure;
//   "throw"           the entry throws;
//   "quit-when-shown" once the window shows, it reports the window and closes it;
//   anything else     it shows a label and waits.
// It always reports the registrars it finds at its entry and whether the window showed yet.
#include <engine/app_entry.h>
#include <engine/plugin_registrar.h>

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

void reportWindow(QWidget* window) {
    const double ratio = window->devicePixelRatioF();
    const QRect g = window->geometry();
    auto physical = [ratio](int v) { return long(std::lround(v * ratio)); };
    std::cout << "title: " << window->windowTitle().toStdString() << "\n"
              << "physical: " << physical(g.x()) << "," << physical(g.y()) << " "
              << physical(g.width()) << "x" << physical(g.height()) << std::endl;
}

} // namespace

extern "C" Q_DECL_EXPORT int mondrel_app_main(engine::AppHost* host) {
    const std::string mode = host->argumentCount() > 0 ? host->argument(0) : "";

    std::cout << "arguments:";
    for (int i = 0; i < host->argumentCount(); ++i) std::cout << " [" << host->argument(i) << "]";
    std::cout << "\nregistrars:";
    for (const auto& r : engine::PluginRegistry::current().registrars()) std::cout << " " << r->name();
    std::cout << "\nvisible at entry: " << (host->view()->window()->isVisible() ? "yes" : "no") << std::endl;

    if (mode == "fail") return 1;
    if (mode == "throw") throw std::runtime_error("module refuses to start");

    auto* label = new QLabel(QStringLiteral("test module"));
    host->setRootWidget(label);

    if (mode == "quit-when-shown") {
        QPointer<QWidget> view = host->view();
        auto* poll = new QTimer(label);
        QObject::connect(poll, &QTimer::timeout, label, [view, poll] {
            if (!view || !view->window()->isVisible()) return;
            poll->stop();
            QWidget* window = view->window();
            reportWindow(window);
            window->close();
        });
        poll->start(10);
    }
    return 0;
}
