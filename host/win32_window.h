#pragma once
// The host's top-level window, on a Qt window: created hidden at a DPI-scaled position and
// size, following the desktop's light or dark title bar, with one child (the engine's view)
// filling its client area. Events of the native window reach `HandleMessage` first, which a
// derived window overrides.
#include "window_geometry.h"

#include <QPointer>
#include <QRect>
#include <QString>

class QEvent;
class QWidget;

class Win32Window {
public:
    using Point = LogicalPoint;
    using Size = LogicalSize;

    Win32Window();
    virtual ~Win32Window();

    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the native window, hidden, at `origin` and `size` (logical pixels) scaled to
    // the DPI of the monitor nearest the origin. False when the window or what the derived
    // window builds on it cannot be made.
    bool Open(const QString& title, const Point& origin, const Size& size);

    // Runs OnWindowDestroyed, destroys the native window if there is one, and gives up the
    // window class when no window object is left.
    void DestroyNativeWindow();

    // When set, closing the window ends the event loop with 0.
    void SetQuitWhenClosed(bool quitWhenClosed);

    // The client rectangle of the native window (empty without one).
    QRect ClientArea() const;

    // Makes `content` the child that fills the client area and takes the keyboard focus.
    void EmbedChild(QWidget* content);

    // Shows the window in its normal state; true when it was visible before.
    bool Present();

    // The native window, null when there is none.
    QWidget* GetHandle() const { return _window; }

    // The window procedure: hands each event of `window` to the object stored with it.
    // True when the event was handled and the default processing must not run.
    static bool StaticWindowProc(QWidget* window, QEvent* event);

    // How many window objects exist and whether the window class is registered.
    static int LiveWindowCount();
    static bool IsWindowClassRegistered();

protected:
    // Handles one event of the native window; true when handled.
    virtual bool HandleMessage(QWidget* window, QEvent* event);
    // Called once the native window exists; false stops Open.
    virtual bool OnWindowCreated();
    // Called when the native window goes away.
    virtual void OnWindowDestroyed();

private:
    void UpdateTheme();
    static void RegisterWindowClass();
    static void UnregisterWindowClass();

    bool _quitWhenClosed = false;
    QPointer<QWidget> _window;
    QPointer<QWidget> _childContent;
};
