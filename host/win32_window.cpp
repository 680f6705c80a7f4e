#include "win32_window.h"

#include "platform/host_platform.h"

#include <engine/engine.h>

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {

// Shared by every window object of the process.
int g_liveWindowCount = 0;
bool g_windowClassRegistered = false;

// The native window: a Qt top-level widget that carries its window object, as the creation
// parameter of a Windows window does, and hands it every event first.
class NativeWindow final : public QWidget {
public:
    explicit NativeWindow(Win32Window* owner) : _owner(owner) {
        setObjectName(QStringLiteral("mondrelHostWindow"));
        setCursor(Qt::ArrowCursor);
    }

    Win32Window* owner() const { return _owner; }
    void detach() { _owner = nullptr; }

protected:
    bool event(QEvent* event) override {
        if (Win32Window::StaticWindowProc(this, event)) return true;
        return QWidget::event(event);
    }

private:
    Win32Window* _owner;
};

NativeWindow* asNative(QWidget* w) { return static_cast<NativeWindow*>(w); }

// To assistive technology the native window is a window. Qt gives a plain widget the role
// Client even as a top-level (Linux's bridge publishes it as a "filler"); the role Window is
// published as a "frame" named by the title and active while the window is. A screen reader
// takes the outermost "frame" above the focused control for the program's window: without this
// it is the outermost card (a QFrame, published as a "frame" too, never active), and the reader
// drops every focus change inside the card.
QAccessibleInterface* nativeWindowAccessible(const QString&, QObject* object) {
    if (auto* window = dynamic_cast<NativeWindow*>(object)) return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}

} // namespace

Win32Window::Win32Window() { ++g_liveWindowCount; }

Win32Window::~Win32Window() {
    --g_liveWindowCount;
    DestroyNativeWindow();
}

int Win32Window::LiveWindowCount() { return g_liveWindowCount; }

bool Win32Window::IsWindowClassRegistered() { return g_windowClassRegistered; }

// Qt keeps the native window classes of its windows itself (on Windows with the executable's
// icon resource); what the host owns is when its class is in use: from the first Open to the
// moment no window object is left.
void Win32Window::RegisterWindowClass() { g_windowClassRegistered = true; }

void Win32Window::UnregisterWindowClass() { g_windowClassRegistered = false; }

bool Win32Window::Open(const QString& title, const Point& origin, const Size& size) {
    DestroyNativeWindow();

    if (!g_windowClassRegistered) RegisterWindowClass();

    const QPoint originPoint(int(origin.x), int(origin.y));
    QScreen* screen = engine::monitorNearest(originPoint);
    if (!screen) return false;  // nowhere to show a window
    const double scale = ScaleForDpi(engine::monitorDpi(originPoint));
    const QRect physical = ScaledWindowRect(origin, size, scale);

    QAccessible::installFactory(nativeWindowAccessible);  // Qt keeps a factory once
    auto* window = new NativeWindow(this);
    window->setWindowTitle(title);
    window->setScreen(screen);
    window->setGeometry(PhysicalToQtRect(physical, screen->devicePixelRatio()));
    (void)window->winId();  // makes the native window, still hidden
    if (!window->windowHandle()) {
        window->detach();
        delete window;
        return false;
    }
    _window = window;
    hostplatform::hostPlatform().enableNonClientDpiScaling(window);

    UpdateTheme();

    return OnWindowCreated();
}

void Win32Window::DestroyNativeWindow() {
    OnWindowDestroyed();
    if (QWidget* window = _window) {
        _window = nullptr;
        asNative(window)->detach();
        delete window;
    }
    if (g_liveWindowCount == 0) UnregisterWindowClass();
}

void Win32Window::SetQuitWhenClosed(bool quitWhenClosed) { _quitWhenClosed = quitWhenClosed; }

QRect Win32Window::ClientArea() const { return _window ? _window->rect() : QRect(); }

void Win32Window::EmbedChild(QWidget* content) {
    _childContent = content;
    if (!content) return;
    content->setParent(_window);
    content->setGeometry(ClientArea());
    content->show();  // shown with its parent
    content->update();
    content->setFocus();
}

bool Win32Window::Present() {
    if (!_window) return false;
    const bool wasVisible = _window->isVisible();
    _window->showNormal();
    return wasVisible;
}

bool Win32Window::StaticWindowProc(QWidget* window, QEvent* event) {
    Win32Window* that = asNative(window)->owner();
    if (!that) return false;
    return that->HandleMessage(window, event);
}

bool Win32Window::HandleMessage(QWidget* window, QEvent* event) {
    switch (event->type()) {
    case QEvent::Close: {
        // The window goes: the object lets go of it first so that nothing destroys it twice,
        // then tells the derived window, and ends the loop when asked to.
        event->accept();
        _window = nullptr;
        asNative(window)->detach();
        window->deleteLater();
        DestroyNativeWindow();
        if (_quitWhenClosed) QCoreApplication::exit(0);
        return true;
    }
    case QEvent::Resize:
        if (_childContent) {
            _childContent->setGeometry(window->rect());
            _childContent->update();
        }
        return false;  // Qt's own bookkeeping of the new size still runs
    case QEvent::WindowActivate:
        // The view takes the keyboard, unless a widget inside it holds the focus already (Qt
        // gives it back on activation, and taking it away would lose the user's place).
        if (_childContent) {
            QWidget* focused = window->focusWidget();
            if (!focused || (focused != _childContent && !_childContent->isAncestorOf(focused)))
                _childContent->setFocus();
        }
        return false;
    case QEvent::ThemeChange:
        // The system's colours changed (on Windows: the colourisation message).
        UpdateTheme();
        return false;
    default:
        // A move to a monitor of another DPI: Qt takes the rectangle the system suggests
        // itself, and the new client size reaches the view through QEvent::Resize.
        return false;
    }
}

bool Win32Window::OnWindowCreated() { return true; }

void Win32Window::OnWindowDestroyed() {}

void Win32Window::UpdateTheme() {
    auto& platform = hostplatform::hostPlatform();
    const std::optional<std::uint32_t> lightTheme = platform.appsUseLightTheme();
    if (!lightTheme) return;  // the desktop does not say: keep the default title bar
    platform.setDarkTitleBar(_window, *lightTheme == 0);
}
