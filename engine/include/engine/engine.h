#pragma once
// Our stand-in for the UI engine: it is made from a project (data folder, asset folder,
// application module, entry arguments), owns the plug-in registry and the view, loads the
// application module and runs its entry.
#include "engine/plugin_registrar.h"
#include "engine/app_entry.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLibrary;
class QScreen;

namespace engine {

struct EngineProject {
    QString assetsPath;       // relative to the executable's folder, e.g. "data/assets"
    QString icuDataPath;      // kept for parity with the project layout; unused on this platform
    QString appModulePath;    // the application module, e.g. "data/libapp.so"
    std::string entrypointName;                    // empty: run the module's main entry
    std::vector<std::string> entrypointArguments;  // UTF-8
};

// Resolves a project path against the executable's folder (absolute paths stay as they are).
QString resolveProjectPath(const QString& path);

class Engine : public AppHost {
public:
    explicit Engine(EngineProject project);
    ~Engine() override;

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Loads the application module and finds its entry, without running it. False (with
    // `errorString`) when the module is missing, cannot be loaded or lacks its entry.
    bool load();
    // Loads the module if that has not happened yet and runs its entry, once. False (with
    // `errorString`) when loading fails or the entry reports failure or throws.
    bool run();
    bool hasRun() const { return _ran; }
    QString errorString() const { return _error; }

    PluginRegistry& registry() { return _registry; }
    PluginRegistrar* registrarForPlugin(const std::string& name) { return _registry.registrarForPlugin(name); }

    // AppHost
    QWidget* view() override;
    void setRootWidget(QWidget* root) override;
    int argumentCount() const override;
    const char* argument(int index) const override;

    // Called once, when the view has laid out its next frame (on the event loop, and only
    // once the application's entry has run). Setting a new callback replaces one that has
    // not fired yet.
    void setNextFrameCallback(std::function<void()> callback);
    void forceRedraw();
    void reloadSystemFonts();

    const EngineProject& project() const { return _project; }

private:
    void scheduleFrame();

    EngineProject _project;
    PluginRegistry _registry;
    std::unique_ptr<QLibrary> _module;
    MondrelAppEntry _entry = nullptr;
    bool _ran = false;
    QPointer<QWidget> _view;
    std::function<void()> _nextFrame;
    bool _frameScheduled = false;
    QObject _frameContext;  // owns pending frame timers; they die with the engine
    QString _error;
};

// The monitor that holds `point`, or else the nearest one; null without any monitor.
QScreen* monitorNearest(QPoint point);

// The DPI of the monitor nearest to `point` (in the desktop's coordinates), counting the
// scaling the windowing system applies: 96 means no scaling, 144 means 150 %. 0 without any
// monitor.
double monitorDpi(QPoint point);

// Re-synchronises the engine's buffered output streams with the standard streams, after
// the host has reopened them on a new console.
void resyncOutputStreams();

} // namespace engine
