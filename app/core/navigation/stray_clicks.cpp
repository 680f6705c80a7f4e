#include "core/navigation/stray_clicks.h"

#include "core/navigation/navigator.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QStyleHints>

#include <cmath>

namespace navigation {
namespace {

// The navigator's page that holds `control`, else the control's window.
QWidget* screenOf(QWidget* control) {
    for (QWidget* w = control; w; w = w->parentWidget()) {
        if (w->isWindow()) return w;
        // A page sits in the navigator's stack of pages.
        QWidget* stack = w->parentWidget();
        if (qobject_cast<QStackedWidget*>(stack) && qobject_cast<Navigator*>(stack->parentWidget())) return w;
    }
    return nullptr;
}

class StrayClickFilter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched->isWindowType()) return fromWindowSystem(mouse);
        // The first widget handed the press a window let through is the control it hit (a
        // popup handed a press outside itself, which only closes it, hit nothing). The press
        // of a double click reaches the widgets as the double click.
        if (_awaiting && watched->isWidgetType() && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove) {
            _awaiting = false;
            auto* control = static_cast<QWidget*>(watched);
            if (control->rect().contains(mouse->position().toPoint())) {
                _screen = screenOf(control);
                _hit = !_screen.isNull();
            }
        }
        return false;
    }

private:
    // Whether the screen or dialog of the last press that hit a control has closed since.
    bool aimedAtClosed() const { return _hit && !(_screen && _screen->isVisible()); }

    // An event as a window gets it; true: it goes nowhere.
    bool fromWindowSystem(QMouseEvent* mouse) {
        const Qt::MouseButton button = mouse->button();
        switch (mouse->type()) {
        case QEvent::MouseButtonPress: {
            const quint64 now = mouse->timestamp();
            const QPointF at = mouse->globalPosition();
            const QStyleHints* hints = QGuiApplication::styleHints();
            const qreal distance = hints->mouseDoubleClickDistance();
            const bool second = button == _button && now >= _time &&
                                now - _time < quint64(hints->mouseDoubleClickInterval()) &&
                                std::abs(at.x() - _at.x()) <= distance && std::abs(at.y() - _at.y()) <= distance;
            _button = button;
            _time = now;
            _at = at;
            if (second && aimedAtClosed()) {
                // What the press was aimed at stays gone, so that a third quick press goes
                // nowhere either.
                _swallowing |= button;
                _awaiting = false;
                return true;
            }
            _hit = false;
            _screen = nullptr;
            _awaiting = true;
            return false;
        }
        case QEvent::MouseButtonDblClick:
            return _swallowing.testFlag(button);
        case QEvent::MouseButtonRelease:
            _awaiting = false;
            if (_swallowing.testFlag(button)) {
                _swallowing &= ~Qt::MouseButtons(button);
                return true;
            }
            return button == _button && aimedAtClosed();
        case QEvent::MouseMove:
            return (mouse->buttons() & _swallowing) != Qt::NoButton;
        default:
            return false;
        }
    }

    // The last press a window got: its button, time and place, and the screen or dialog of the
    // control it hit (_hit), held weakly: it may be destroyed at any time.
    Qt::MouseButton _button = Qt::NoButton;
    quint64 _time = 0;
    QPointF _at;
    QPointer<QWidget> _screen;
    bool _hit = false;
    // A press went to a window and no widget has had it yet.
    bool _awaiting = false;
    // The buttons whose press went nowhere, until their release.
    Qt::MouseButtons _swallowing;
};

} // namespace

void installStrayClickFilter() {
    static QPointer<StrayClickFilter> installed;
    if (installed || !qApp) return;
    installed = new StrayClickFilter(qApp);
    qApp->installEventFilter(installed);
}

} // namespace navigation
