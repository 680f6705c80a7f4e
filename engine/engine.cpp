#include "engine/engine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibrary>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace engine {

Engine::Engine(EngineProject project) : _project(std::move(project)) {
    PluginRegistry::setCurrent(&_registry);
}

Engine::~Engine() {
    if (PluginRegistry* cur = &PluginRegistry::current(); cur == &_registry)
        PluginRegistry::setCurrent(nullptr);
    delete _view.data();
}

QWidget* Engine::view() {
    if (!_view) {
        _view = new QWidget;
        auto* layout = new QVBoxLayout(_view);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    return _view;
}

void Engine::setRootWidget(QWidget* root) {
    QWidget* v = view();
    auto* layout = v->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    layout->addWidget(root);
}

int Engine::argumentCount() const { return static_cast<int>(_project.entrypointArguments.size()); }

const char* Engine::argument(int index) const {
    if (index < 0 || index >= argumentCount()) return "";
    return _project.entrypointArguments[static_cast<size_t>(index)].c_str();
}

bool Engine::run() {
    QString path = _project.aotLibraryPath;
    if (QFileInfo(path).isRelative())
        path = QDir(QCoreApplication::applicationDirPath()).filePath(path);
    if (!QFileInfo::exists(path)) {
        _error = QStringLiteral("application module not found: %1").arg(path);
        return false;
    }
    _module = std::make_unique<QLibrary>(path);
    if (!_module->load()) {
        _error = _module->errorString();
        return false;
    }
    auto entry = reinterpret_cast<MondrelAppEntry>(_module->resolve(MONDREL_APP_ENTRY_SYMBOL));
    if (!entry) {
        _error = QStringLiteral("application module has no entry: %1").arg(path);
        return false;
    }
    view();
    if (entry(this) != 0) {
        _error = QStringLiteral("application entry failed");
        return false;
    }
    return true;
}

void Engine::setNextFrameCallback(std::function<void()> callback) {
    _nextFrame = std::move(callback);
    // The next frame is ready once the event loop has laid out and polished the view.
    QTimer::singleShot(0, [this] {
        if (auto cb = std::exchange(_nextFrame, nullptr)) cb();
    });
}

void Engine::forceRedraw() {
    if (_view) _view->update();
}

void Engine::reloadSystemFonts() {
    // Qt picks up system font changes itself; asking for the families refreshes its cache.
    (void)QFontDatabase::families();
}

} // namespace engine
