#include "engine/view_controller.h"

#include <QWidget>

#include <iostream>

namespace engine {

ViewController::ViewController(int width, int height, const EngineProject& project) {
    auto e = std::make_unique<Engine>(project);
    if (!e->load()) {
        _error = e->errorString();
        std::cerr << "engine: " << _error.toStdString() << std::endl;
        return;
    }
    _engine = std::move(e);
    _engine->view()->resize(width, height);
}

ViewController::~ViewController() = default;

QWidget* ViewController::view() const { return _engine ? _engine->view() : nullptr; }

std::optional<bool> ViewController::handleTopLevelWindowEvent(QWidget* window, QEvent* event) {
    // The view takes its own input through Qt; no event of the top-level window needs the
    // engine before the window itself.
    (void)window;
    (void)event;
    return std::nullopt;
}

} // namespace engine
