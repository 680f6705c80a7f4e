/*
 * Ties an engine to the life of a host window. On creation it builds the controller, registers the
 * plug-ins, embeds the view and then runs the application; any failure makes creation return
 * false. Events go to the controller first and then to the base window.
 */
#include "host_window.h"

#include "native_plugins.h"

#include <QEvent>
#include <QWidget>

#include <iostream>

HostWindow::HostWindow(const engine::EngineProject& project) : _project(project) {}

HostWindow::~HostWindow() { _viewController.reset(); }

bool HostWindow::OnWindowCreated() {
    if (!Win32Window::OnWindowCreated()) return false;

    const QRect frame = ClientArea();
    // Destroys an earlier engine before the next is built, so that two never exist at once.
    _viewController.reset();
    _viewController = std::make_unique<engine::ViewController>(frame.width(), frame.height(), _project);
    engine::Engine* engine = _viewController->engine();
    if (!engine || !_viewController->view()) return false;

    RegisterNativePlugins(&engine->registry());
    EmbedChild(_viewController->view());
    engine->setNextFrameCallback([this] { Present(); });

    // The application's entry runs once its plug-ins are in place; an application that
    // cannot start leaves the engine without a view worth showing.
    if (!engine->run()) {
        std::cerr << "engine: " << engine->errorString().toStdString() << std::endl;
        return false;
    }
    engine->forceRedraw();
    return true;
}

bool HostWindow::HandleMessage(QWidget* window, QEvent* event) {
    if (_viewController) {
        if (std::optional<bool> result = _viewController->handleTopLevelWindowEvent(window, event))
            return *result;
    }
    if (event->type() == QEvent::ApplicationFontChange && _viewController) {
        if (engine::Engine* engine = _viewController->engine()) engine->reloadSystemFonts();
    }
    return Win32Window::HandleMessage(window, event);
}

void HostWindow::OnWindowDestroyed() {
    if (_viewController) {
        // Moved out first, so `_viewController` is already null for events that arrive during
        // teardown.
        auto controller = std::move(_viewController);
        controller.reset();
    }
}
