#pragma once
// The view controller: made for a window's client size and an engine project, it starts
// an engine with the application module and offers the view that the host window embeds.
#include "engine/engine.h"

#include <QString>
#include <memory>
#include <optional>

class QEvent;
class QWidget;

namespace engine {

class ViewController {
public:
    ViewController(int width, int height, const EngineProject& project);
    ~ViewController();

    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // Null when the engine could not be made (see errorString).
    Engine* engine() const { return _engine.get(); }
    // Null when there is no engine.
    QWidget* view() const;
    QString errorString() const { return _error; }

    // Gives the engine the first look at an event of the top-level window. A value means the
    // engine handled it and the value is the answer; no value passes the event on.
    std::optional<bool> handleTopLevelWindowEvent(QWidget* window, QEvent* event);

private:
    std::unique_ptr<Engine> _engine;
    QString _error;
};

} // namespace engine
