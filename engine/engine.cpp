/*
 * Loads an application module, runs its entry with the engine as host, and keeps the view that the
 * entry fills. `run` calls `load` if needed, and only a successful entry lets frames be scheduled.
 * New callbacks and redraw requests meet in `scheduleFrame`, which keeps at most one timer pending
 * and fires a callback once. Failures in loading or running return false and leave a text in
 * `_error`. The free functions at the end find the monitor and DPI for a point and revive the
 * output streams.
 */
#include "engine/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QLibrary>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <exception>
#include <iostream>
#include <limits>

namespace engine {

// An empty path comes back empty rather than as the executable's folder, so `load` can report it
// as not found.
QString resolveProjectPath(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isRelative()) return path;
    return QDir(QCoreApplication::applicationDirPath()).filePath(path);
}

// Makes this engine's registry the current one for the whole process; an engine made later takes
// its place.
Engine::Engine(EngineProject project) : _project(std::move(project)) {
    PluginRegistry::setCurrent(&_registry);
}

Engine::~Engine() {
    // Clears the current registry only if it is still this one, so that a newer engine keeps its
    // own.
    if (PluginRegistry* cur = &PluginRegistry::current(); cur == &_registry)
        PluginRegistry::setCurrent(nullptr);
    // If a parent widget has already destroyed the view, the QPointer is null and the delete does
    // nothing.
    delete _view.data();
    // The module stays loaded: objects it made (widgets, plug-in users) may still be
    // unwinding through its code.
}

// Made on first use. If the view was destroyed from outside, the next call makes a new, empty one.
QWidget* Engine::view() {
    if (!_view) {
        _view = new QWidget;
        _view->setObjectName(QStringLiteral("engineView"));
        auto* layout = new QVBoxLayout(_view);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    return _view;
}

// A null root just empties the view. Do not pass the root that is already set: it would be
// scheduled for deletion and then added again.
void Engine::setRootWidget(QWidget* root) {
    QWidget* v = view();
    auto* layout = v->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Deletion waits for the event loop, so code of the old root that is still running can
        // finish. The layout item itself belongs to the caller after `takeAt`.
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    if (root) layout->addWidget(root);
}

int Engine::argumentCount() const {
    const auto n = _project.entrypointArguments.size();
    return n > size_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(n);
}

// The pointer refers to the engine's own copy of the arguments and lasts as long as the engine. An
// index out of range gives an empty string, not null.
const char* Engine::argument(int index) const {
    if (index < 0 || index >= argumentCount()) return "";
    return _project.entrypointArguments[static_cast<size_t>(index)].c_str();
}

bool Engine::load() {
    if (_entry) return true;
    const QString path = resolveProjectPath(_project.appModulePath);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        _error = QStringLiteral("application module not found: %1").arg(path);
        return false;
    }
    auto module = std::make_unique<QLibrary>(path);
    if (!module->load()) {
        _error = QStringLiteral("application module cannot be loaded: %1").arg(module->errorString());
        return false;
    }
    // An entry-point name picks another exported entry; the default is the module's main.
    const QByteArray symbol = _project.entrypointName.empty()
        ? QByteArray(MONDREL_APP_ENTRY_SYMBOL)
        : QByteArray::fromStdString(_project.entrypointName);
    // The cast cannot check the signature: the exported function must really have the type
    // MondrelAppEntry.
    auto entry = reinterpret_cast<MondrelAppEntry>(module->resolve(symbol.constData()));
    if (!entry) {
        _error = QStringLiteral("application module has no entry %1: %2")
                     .arg(QString::fromLatin1(symbol), path);
        return false;
    }
    // Both members are set only after every check has passed, so a failed load can be tried again.
    _module = std::move(module);
    _entry = entry;
    return true;
}

// `_ran` is set only on success. After a failure, another call runs the entry again.
bool Engine::run() {
    if (_ran) return true;
    if (!load()) return false;
    view();
    int result = 0;
    try {
        result = _entry(this);
    } catch (const std::exception& e) {
        _error = QStringLiteral("application entry failed: %1").arg(QString::fromUtf8(e.what()));
        return false;
    } catch (...) {
        _error = QStringLiteral("application entry failed");
        return false;
    }
    if (result != 0) {
        _error = QStringLiteral("application entry failed with %1").arg(result);
        return false;
    }
    _ran = true;
    scheduleFrame();
    return true;
}

void Engine::setNextFrameCallback(std::function<void()> callback) {
    _nextFrame = std::move(callback);
    scheduleFrame();
}

// A call that comes too early does nothing and leaves the callback stored; `run` calls again once
// the entry has succeeded.
void Engine::scheduleFrame() {
    // Frames come only from an engine whose application has started.
    if (_frameScheduled || !_nextFrame || !_ran) return;
    _frameScheduled = true;
    // The frame is ready once the event loop has run the pending layout and polish events of
    // the view; the timer belongs to the engine, so it never fires after the engine is gone.
    QTimer::singleShot(0, &_frameContext, [this] {
        // Cleared before the callback runs, so that the callback can schedule another frame.
        _frameScheduled = false;
        if (_view) {
            if (auto* layout = _view->layout()) layout->activate();
        }
        // The callback is taken out before it is called, so it fires once, and a new one it sets
        // is not overwritten.
        if (auto callback = std::exchange(_nextFrame, nullptr)) callback();
    });
}

void Engine::forceRedraw() {
    scheduleFrame();
    if (!_view) return;
    if (auto* layout = _view->layout()) layout->invalidate();
    _view->update();
}

void Engine::reloadSystemFonts() {
    // Qt refreshes its font database itself; what is left is to lay the text out again.
    if (!_view) return;
    _view->updateGeometry();
    for (QWidget* w : _view->findChildren<QWidget*>()) w->updateGeometry();
    forceRedraw();
}

QScreen* monitorNearest(QPoint point) {
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) {
        // Off every monitor: take the nearest one.
        qint64 best = std::numeric_limits<qint64>::max();
        for (QScreen* s : QGuiApplication::screens()) {
            const QRect g = s->geometry();
            // The distance to the screen along one axis, 0 within its span. With x from 0 to 1919,
            // a point at 2000 gives 81.
            const qint64 dx = point.x() < g.left() ? g.left() - point.x() : (point.x() > g.right() ? point.x() - g.right() : 0);
            const qint64 dy = point.y() < g.top() ? g.top() - point.y() : (point.y() > g.bottom() ? point.y() - g.bottom() : 0);
            // The squared distance is enough for comparing; 64 bits keep the squares from
            // overflowing.
            const qint64 d = dx * dx + dy * dy;
            if (d < best) { best = d; screen = s; }
        }
    }
    return screen;
}

double monitorDpi(QPoint point) {
    QScreen* screen = monitorNearest(point);
    if (!screen) return 0.0;
    return screen->logicalDotsPerInch() * screen->devicePixelRatio();
}

void resyncOutputStreams() {
    std::ios::sync_with_stdio(true);
    // Clears error flags left by earlier failed writes; with them set, the streams would drop all
    // further output.
    std::cout.clear();
    std::cerr.clear();
    std::fflush(stdout);
    std::fflush(stderr);
}

} // namespace engine
