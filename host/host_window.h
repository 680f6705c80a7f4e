#pragma once
// The main window: once its native window exists it starts the engine with the application
// module, registers the native plug-ins, embeds the engine's view and shows itself when the
// engine has its next frame ready. The engine sees every window event first.
#include "win32_window.h"

#include <engine/engine.h>
#include <engine/view_controller.h>

#include <memory>

class HostWindow : public Win32Window {
public:
    explicit HostWindow(const engine::EngineProject& project);
    ~HostWindow() override;

    // The view controller while the window exists, else null.
    engine::ViewController* ViewController() const { return _viewController.get(); }

protected:
    bool HandleMessage(QWidget* window, QEvent* event) override;
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;

private:
    engine::EngineProject _project;
    std::unique_ptr<engine::ViewController> _viewController;
};
