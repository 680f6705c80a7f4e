#pragma once
// The contract between the engine and the application module (data/libapp.so).
// The module exports one C function with this name; the engine resolves and runs it once.
class QWidget;

namespace engine {

// What the engine offers the application while it runs.
class AppHost {
public:
    virtual ~AppHost() = default;
    // The view that the host window embeds; the application puts its root widget inside.
    virtual QWidget* view() = 0;
    // Sets the application's root widget into the view (the view takes ownership).
    virtual void setRootWidget(QWidget* root) = 0;
    // Start arguments handed over by the host (UTF-8).
    virtual int argumentCount() const = 0;
    virtual const char* argument(int index) const = 0;
};

} // namespace engine

// Returns 0 when the application has started; any other value means it failed to start
// and the engine reports that its view cannot be made.
typedef int (*MondrelAppEntry)(engine::AppHost* host);
#define MONDREL_APP_ENTRY_SYMBOL "mondrel_app_main"
