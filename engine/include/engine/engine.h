#pragma once
// Our stand-in for the UI engine: it is made from a project (data folder, asset folder,
// application module, entry arguments), owns the plug-in registry and the view, loads the
// application module and runs its entry.
#include "engine/plugin_registrar.h"
#include "engine/app_entry.h"

#include <QString>
#include <QStringList>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class QLibrary;

namespace engine {

struct EngineProject {
    QString assetsPath;       // relative to the executable's folder, e.g. "data/assets"
    QString icuDataPath;      // kept for parity with the project layout; unused on this platform
    QString aotLibraryPath;   // the application module, e.g. "data/libapp.so"
    std::string dartEntrypoint;              // empty: run the module's main entry
    std::vector<std::string> entrypointArguments;  // UTF-8
};

class Engine : public AppHost {
public:
    explicit Engine(EngineProject project);
    ~Engine() override;

    // Loads the application module and runs its entry. False (with `errorString`) when the
    // module is missing, lacks its entry, or the entry reports failure.
    bool run();
    QString errorString() const { return _error; }

    PluginRegistry& registry() { return _registry; }
    PluginRegistrar* registrarForPlugin(const std::string& name) { return _registry.registrarForPlugin(name); }

    // AppHost
    QWidget* view() override;
    void setRootWidget(QWidget* root) override;
    int argumentCount() const override;
    const char* argument(int index) const override;

    // Called once, after the view has drawn its next frame.
    void setNextFrameCallback(std::function<void()> callback);
    void forceRedraw();
    void reloadSystemFonts();

    const EngineProject& project() const { return _project; }

private:
    EngineProject _project;
    PluginRegistry _registry;
    std::unique_ptr<QLibrary> _module;
    QPointer<QWidget> _view;
    std::function<void()> _nextFrame;
    QString _error;
};

} // namespace engine
