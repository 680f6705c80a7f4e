#include "core/navigation/stray_clicks.h"

#include "core/listkit/painted_button_view.h"
#include "core/navigation/navigator.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleHints>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cmath>
#include <optional>
#include <utility>

namespace navigation {
namespace {

const char* const kGuardName = "answerGuard";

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

// The top-level widget that a window of the program shows.
QWidget* widgetOf(QWindow* window) {
    if (!window) return nullptr;
    if (QWidget* w = QWidget::find(window->winId()); w && w->windowHandle() == window) return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

// Whether `window` is `owner` or a window opened over it (its parents lead there).
bool ownedBy(QWidget* window, QWidget* owner) {
    for (QWidget* w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w == owner) return true;
    return false;
}

// The modal dialog that blocks `window`, if any: the one shown last, which a window-modal
// dialog does for the windows it was opened over, an application-modal one for all others.
QWidget* blockerOf(QWidget* window) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!window || !modal || !modal->isVisible() || ownedBy(window, modal)) return nullptr;
    if (modal->windowModality() == Qt::ApplicationModal || ownedBy(modal, window)) return modal;
    return nullptr;
}

// The guard timer of a question, while it keeps input away.
bool guarding(QWidget* window) {
    if (!window) return false;
    auto* guard = window->findChild<QTimer*>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly);
    return guard && guard->isActive();
}

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Whether a widget takes typing: a Space there is a character of its text, never a press.
bool takesTyping(QWidget* w) {
    if (auto* line = qobject_cast<QLineEdit*>(w)) return !line->isReadOnly();
    if (auto* text = qobject_cast<QPlainTextEdit*>(w)) return !text->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(w)) return !text->isReadOnly();
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->isEditable();
    return qobject_cast<QAbstractSpinBox*>(w) != nullptr;
}

// Whether `key`, reaching `receiver`, presses a button: Enter and Return wherever they go (the
// rule makes them press a focused button, windowTakes; a form's Enter saves), Space and Select
// as Qt's buttons and lists take them, but not in a field, where a Space is typed.
bool pressesButtons(int key, QWidget* receiver) {
    if (isEnter(key)) return true;
    return (key == Qt::Key_Space || key == Qt::Key_Select) && !takesTyping(receiver);
}

// The widget that a key for `focus` reaches: the one that grabs the keyboard, else an open
// menu or drop-down list, else `focus`.
QWidget* receiverOf(QWidget* focus) {
    if (QWidget* grabber = QWidget::keyboardGrabber()) return grabber;
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
    return focus;
}

// Whether `w` takes a held key's repeats by design: a step button that repeats, a text of
// several lines that one may edit (each repeat a new line).
bool repeatsByDesign(QWidget* w) {
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->autoRepeat();
    for (int depth = 0; w && depth < 2; ++depth, w = w->parentWidget()) {
        if (auto* text = qobject_cast<QPlainTextEdit*>(w)) return !text->isReadOnly();
        if (auto* text = qobject_cast<QTextEdit*>(w)) return !text->isReadOnly();
    }
    return false;
}

// At most this long (ms) between a key's release and its press again for the two to be one
// repeat of a held key: the window system gives both one time, while a hand that lets go and
// presses again takes longer (a second Tab pressed briskly can come 20 ms after the first's
// release, so keys that carry the window system's times count as one repeat only at one
// time). The accessibility bridge hands each on, with no time, after a round trip of its own,
// which has been seen to part them by up to 30 ms.
constexpr qint64 kRepeatGap = 50;
constexpr qint64 kTimedRepeatGap = 1;
// A press of the key held down whose release the rule has not met yet (a filter ahead of the
// rule's, the accessibility bridge, holds the release to hand it on later) is that key's repeat
// when it comes within this long (ms) of the key's last press, past a keyboard's usual repeat
// delay: a release kept from the program altogether leaves no key held for long.
constexpr qint64 kUnseenReleaseGap = 1000;
// How long (ms) a window-system key waits for the bridge's copy of it: the bridge hands a copy
// on within its call's time limit of 100 ms, unless the screen reader keeps the key.
constexpr qint64 kCopyWait = 1000;
// At most this many window-system keys wait for their copies.
constexpr qsizetype kCopiesAwaited = 16;

// The program's own monotonic clock, in milliseconds; a test sets one it drives.
std::function<qint64()>& clockSource() {
    static std::function<qint64()> source;
    return source;
}
qint64 clockNow() {
    if (clockSource()) return clockSource()();
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

// When an event came: the window system's time that it carries (0: none, as for the keys the
// accessibility bridge hands on as copies) and the program's clock as it arrived.
struct Moment {
    quint64 event = 0;
    qint64 clock = 0;

    static Moment of(const QInputEvent* e) { return {e->timestamp(), clockNow()}; }

    // Whether `now` came less than `ms` after this moment: by the events' own times when both
    // carry one, else by the program's clock.
    bool within(const Moment& now, qint64 ms) const {
        if (event && now.event) return now.event >= event && now.event - event < quint64(ms);
        return now.clock >= clock && now.clock - clock < ms;
    }
    // Whether `now` came together with this moment as a held key's release and its repeat do.
    bool together(const Moment& now) const {
        if (event && now.event) return within(now, kTimedRepeatGap);
        return within(now, kRepeatGap);
    }
    // Whether `now` came within the double-click interval after this moment.
    bool soonBefore(const Moment& now) const {
        return within(now, QGuiApplication::styleHints()->mouseDoubleClickInterval());
    }
};

// What a press hit: the widget Qt hands it to, its screen, and on a view that paints its items
// the item (followed as rows come and go, invalid once removed) and the painted button.
struct Target {
    bool valid = false;
    QPointer<QWidget> widget;
    QPointer<QWidget> screen;
    // The widget as its screen would make it again: kind, object name, text and accessible
    // name (a button that shows only an icon is told apart by the last alone).
    QByteArray kind;
    QString name;
    QString text;
    QString accessible;
    QPointer<QAbstractItemView> view;
    bool onItem = false;
    QPersistentModelIndex item;
    QString button;

    // A press at `local` of the window that shows `top` (none: a window of no widget).
    static Target at(QWidget* top, QPointF local) {
        Target t;
        if (!top) return t;
        const QPoint point = local.toPoint();
        QWidget* hit = top->childAt(point);
        if (!hit) hit = top;
        t.valid = true;
        t.widget = hit;
        t.screen = screenOf(hit);
        t.kind = hit->metaObject()->className();
        t.name = hit->objectName();
        auto* button = qobject_cast<QAbstractButton*>(hit);
        t.text = button ? button->text() : QString();
        t.accessible = hit->accessibleName();
        auto* view = hit->parentWidget() ? qobject_cast<QAbstractItemView*>(hit->parentWidget()) : nullptr;
        if (view && view->viewport() == hit) {
            t.view = view;
            const QPoint inView = hit->mapFrom(top, point);
            const QModelIndex index = view->indexAt(inView);
            t.onItem = index.isValid();
            t.item = index;
            if (auto* painted = qobject_cast<listkit::PaintedButtonView*>(view); painted && index.isValid())
                t.button = painted->buttonAt(index, inView);
        }
        return t;
    }

    // Whether the screen or dialog of this press has closed since (popped, covered by another
    // page, hidden or destroyed).
    bool screenClosed() const { return valid && !(screen && screen->isVisible()); }

    // Whether `now` hits the same control as this press did, which still stands.
    bool sameControlAs(const Target& now) const {
        if (!valid) return true; // a window of no widget: nothing to tell apart
        if (!now.valid || screenClosed() || now.screen != screen) return false;
        if (view || now.view) {
            if (view != now.view || onItem != now.onItem || button != now.button) return false;
            return !onItem || (item.isValid() && item == QModelIndex(now.item));
        }
        if (widget && widget->isVisible()) return widget == now.widget;
        // Made anew by its screen since: the same kind of control with the same names and text.
        return now.widget && now.kind == kind && now.name == name && now.text == text && now.accessible == accessible;
    }
};

class StrayClickFilter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (watched->isWindowType()) return fromWindowSystem(static_cast<QWindow*>(watched), mouse);
            // A release the window let through for its own bookkeeping goes no further.
            if (event->type() == QEvent::MouseButtonRelease && _dropRelease && mouse->timestamp() == _dropTime &&
                mouse->button() == _dropButton) {
                _dropRelease = false;
                return true;
            }
            return false;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (watched->isWindowType()) return fromKeyboard(static_cast<QWindow*>(watched), key);
            // The window handed a window-system key on to its widgets: no copy of it will come.
            if (watched->isWidgetType() && event->spontaneous()) reachedWidgets(key);
            return false;
        }
        case QEvent::ShortcutOverride:
            // Taken here, the key triggers no shortcut: of a window that a dialog blocks, nor
            // a repeat that the held-key rule keeps from acting. It then goes on to the window,
            // which drops it. A press is judged once, as the widget with the keyboard meets it:
            // not again as it goes on to the widgets around that one.
            if (watched->isWidgetType() &&
                (blockerOf(static_cast<QWidget*>(watched)->window()) ||
                 (watched == QGuiApplication::focusObject() &&
                  beforeShortcuts(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event))))) {
                event->accept();
                return true;
            }
            return false;
        case QEvent::Shortcut:
            // A shortcut took the press the shortcuts were last asked about: its window never
            // gets it, and no copy of it comes.
            if (_askingShortcuts && !_seen.isEmpty()) _seen.removeLast();
            _askingShortcuts = false;
            return false;
        case QEvent::WindowActivate:
            if (watched->isWidgetType()) handBackActivation(static_cast<QWidget*>(watched));
            return false;
        case QEvent::WindowDeactivate:
        case QEvent::ApplicationDeactivate:
            _swallowing = Qt::NoButton;
            return false;
        case QEvent::Show:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
                auto* guard = watched->findChild<QTimer*>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly);
                if (guard) guard->start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
            }
            return false;
        default:
            return false;
        }
    }

private:
    // A window that a dialog blocks was activated (the window system does so on a press, which
    // Qt then drops): the dialog takes the activation back, once the change has settled.
    void handBackActivation(QWidget* window) {
        if (!window->isWindow()) return;
        QWidget* blocker = blockerOf(window);
        if (!blocker) return;
        QTimer::singleShot(0, blocker, [blocker] {
            if (blocker->isVisible() && QApplication::activeWindow() != blocker) blocker->activateWindow();
        });
    }

    // The release of `mouse` reaches the window but none of its widgets.
    void dropAtWidgets(const QMouseEvent* mouse) {
        _dropRelease = true;
        _dropTime = mouse->timestamp();
        _dropButton = mouse->button();
    }

    // A mouse event as a window gets it; true: it goes nowhere.
    bool fromWindowSystem(QWindow* window, QMouseEvent* mouse) {
        const Qt::MouseButton button = mouse->button();
        switch (mouse->type()) {
        case QEvent::MouseButtonPress: {
            // A new press ends what was swallowed before it, also when its release never came.
            _swallowing = Qt::NoButton;
            QWidget* top = widgetOf(window);
            if (guarding(top)) {
                _swallowing |= button;
                return true;
            }
            const Moment now = Moment::of(mouse);
            const QPointF at = mouse->globalPosition();
            const QStyleHints* hints = QGuiApplication::styleHints();
            const qreal distance = hints->mouseDoubleClickDistance();
            const bool second = button == _button && _pressed.soonBefore(now) &&
                                std::abs(at.x() - _at.x()) <= distance && std::abs(at.y() - _at.y()) <= distance;
            _button = button;
            _pressed = now;
            _at = at;
            Target hit = Target::at(top, mouse->position());
            if (second && !_target.sameControlAs(hit)) {
                // What the first press hit stays the aim, so that a third quick press goes
                // nowhere either.
                _swallowing |= button;
                return true;
            }
            _target = std::move(hit);
            return false;
        }
        case QEvent::MouseButtonDblClick:
            return _swallowing.testFlag(button);
        case QEvent::MouseButtonRelease: {
            const bool swallowed = _swallowing.testFlag(button);
            // Any release ends the gesture.
            _swallowing = Qt::NoButton;
            if (swallowed || guarding(widgetOf(window)) || (button == _button && _target.screenClosed()))
                dropAtWidgets(mouse);
            return false;
        }
        case QEvent::MouseMove:
            return (mouse->buttons() & _swallowing) != Qt::NoButton;
        default:
            return false;
        }
    }

    // How the rule took a press: a press of its own, or a repeat of the key held down, with the
    // screen or dialog where that key went down; or the second of a double press of keys that
    // press buttons whose first closed its screen, which acts nowhere.
    struct Press {
        int key = 0;
        bool repeat = false;
        QPointer<QWidget> screen;
        bool popup = false;
        bool stray = false;
        // A key that presses buttons where it went down (pressesButtons).
        bool buttonKey = false;
    };

    // A key the window system sent, as the rule met it first: a press as the shortcuts were
    // asked about it (or as its window got it, when they were not), a release as its window got
    // it. With a screen reader on, the accessibility bridge takes each key at the window and
    // hands the program a copy later, with no time, in the order the keys came: the copy is
    // this key again and keeps what the rule made of it, so that each key is judged once, in
    // the order the keys happened, by the window system's own time.
    struct Seen {
        QEvent::Type type = QEvent::KeyPress;
        int key = 0;
        bool autoRepeat = false;
        Moment moment;
        Press press;
        // Its window got it (else a filter ahead of the rule's took it there first).
        bool atWindow = false;
    };

    // The one judgement of a press: whether it is the held key's repeat (a release and a press
    // of the key that come together, which the window system marks, but not always the first;
    // or a window-system press of the key whose window-system press has not been let go yet, a
    // filter ahead of the rule's holding the release), noting it as the key held down; and of a
    // key that presses buttons (Enter, Space), whether it comes soon after such a key closed its
    // screen or dialog, or opened another over it, noting it as the last of them that acted when
    // it does not. It is judged where the program first meets it, before a shortcut (a form's
    // Enter saves through one) or its window acts on it, so that it counts however soon the first
    // key's screen closes; a key sent straight to a widget (`viaWindow` false) is left to it.
    Press judge(QWidget* top, QWidget* focus, const QKeyEvent* key, const Moment& now, bool viaWindow = true) {
        const bool popup = top && top->windowType() == Qt::Popup;
        QWidget* screen = top ? screenOf(focus ? focus : top) : nullptr;
        const bool repeat = _held.key == key->key() &&
                            (key->isAutoRepeat() || (!_held.down && _held.released.together(now)) ||
                             (_held.down && _held.pressed.event && now.event &&
                              _held.pressed.within(now, kUnseenReleaseGap)));
        if (!repeat) _held = {key->key(), screen, popup, true, {}, now};
        _held.down = true;
        _held.pressed = now;
        Press press{key->key(), repeat, _held.screen, _held.popup};
        press.buttonKey = pressesButtons(key->key(), receiverOf(focus));
        // A key that presses buttons, soon after one that closed its screen or dialog or opened
        // another (a Save pressed by Space or Enter, and the same key again), goes nowhere: it
        // would act on what the first returned to or answer what it asked. The interval counts
        // from the last of them that acted, so one that went nowhere does not draw it out, and
        // past it every such key acts. One in a menu or a drop-down's list, on a question still
        // guarded or in a window a dialog blocks, acts on nothing else.
        if (viaWindow && press.buttonKey && !repeat && top && !popup && !guarding(top) &&
            !blockerOf(top)) {
            const bool sameScreen = _buttonKey && _buttonKey->screen && _buttonKey->screen == screen;
            if (_buttonKey && _buttonKey->moment.soonBefore(now) && !sameScreen) press.stray = true;
            else _buttonKey = ButtonKey{now, screen};
        }
        return press;
    }

    // A release of the key held down, the window system's or the first the rule meets of it.
    void released(int key, const Moment& now) {
        if (_held.key != key) return;
        _held.down = false;
        _held.released = now;
    }

    // Whether a press, as `judge` took it, acts nowhere where the keyboard is now (`focus` of
    // `top`). Where each key went down, its repeats act there only, never on what its press
    // opened or returned to (an Enter held on a question's button would go on to press the
    // button of the window beneath); so does a key that presses buttons itself (the bridge's
    // copy of a Space or an Enter pressed as a form was saving comes after the form has closed,
    // on the list's button beneath). A held Enter acts once: its repeats act nowhere, also where
    // it went down (on a button, the menu that the button opened, a list, a form's Enter), but
    // on a step button that repeats by design and in a text of several lines. It is asked each
    // time the press may act (as the shortcuts are asked, as its window gets it), and changes
    // nothing.
    static bool actsNowhere(const Press& press, QWidget* top, QWidget* focus) {
        if (press.stray) return true;
        if (!press.repeat && !(press.buttonKey && press.screen)) return false;
        const bool popup = top && top->windowType() == Qt::Popup;
        QWidget* screen = top ? screenOf(focus ? focus : top) : nullptr;
        return (!press.popup && !popup && !(press.screen && press.screen == screen && screen->isVisible())) ||
               (press.repeat && isEnter(press.key) && !repeatsByDesign(receiverOf(focus)));
    }

    // Forgets the keys whose copies are no longer awaited: past the wait, or beyond the most
    // awaited.
    void forgetStale(const Moment& now) {
        while (!_seen.isEmpty() &&
               (_seen.size() > kCopiesAwaited || !_seen.first().moment.within(Moment{0, now.clock}, kCopyWait)))
            _seen.removeFirst();
    }

    // The window-system key that `copy` (a key handed to a window with no time, as the bridge
    // hands its copies on) is a copy of: the oldest awaited of its kind. Those before it are no
    // longer awaited: the copies come in order, and theirs were kept (the screen reader used
    // the key). None: the key was never met from the window system.
    std::optional<Seen> copied(const QKeyEvent* copy) {
        forgetStale(Moment{0, clockNow()});
        for (qsizetype i = 0; i < _seen.size(); ++i) {
            const Seen& s = _seen.at(i);
            if (s.type != copy->type() || s.key != copy->key() || s.autoRepeat != copy->isAutoRepeat()) continue;
            Seen found = s;
            _seen.remove(0, i + 1);
            return found;
        }
        return std::nullopt;
    }

    // A window-system key that its window handed on to its widgets.
    void reachedWidgets(const QKeyEvent* key) {
        for (qsizetype i = 0; key->timestamp() && i < _seen.size(); ++i) {
            const Seen& s = _seen.at(i);
            if (s.type == key->type() && s.key == key->key() && s.moment.event == key->timestamp()) {
                _seen.removeAt(i);
                return;
            }
        }
    }

    // Whether a later press of `key` is awaiting its copy: a release that comes as a copy came
    // before it, and leaves that key down.
    bool pressAwaited(int key) const {
        for (const Seen& s : _seen)
            if (s.type == QEvent::KeyPress && s.key == key) return true;
        return false;
    }

    // Keeps the rule's filter ahead of the program's others, once the key being delivered has
    // gone by: the accessibility bridge puts its own first whenever a screen reader starts
    // listening, and takes the window system's keys at their windows, to hand copies on later.
    // Ahead of it, the rule meets the next keys, their releases too, as the window system sends
    // them, with their times.
    void moveAhead() {
        if (_movingAhead) return;
        _movingAhead = true;
        QTimer::singleShot(0, this, [this] {
            _movingAhead = false;
            qApp->installEventFilter(this);
        });
    }

    // A press as Qt asks the focused widget whether it takes it before the shortcuts do, which
    // the window system's keys meet before the window gets them; true: it triggers no shortcut.
    // A window-system press is judged here. A key that a window let through as a copy asks the
    // shortcuts after the window, and goes on to them.
    bool beforeShortcuts(QWidget* focus, const QKeyEvent* key) {
        _askingShortcuts = false;
        if (_copyAsking && _copyAsking->key == key->key() && _copyAsking->autoRepeat == key->isAutoRepeat()) {
            _copyAsking.reset();
            return false;
        }
        _copyAsking.reset();
        const Moment now = Moment::of(key);
        forgetStale(now);
        QWidget* top = focus->window();
        // The press judged last, handed on again with its own time (Qt passes some keys from one
        // widget to another): the same press, not a repeat.
        if (key->timestamp() && _held.down && _held.key == key->key() && _held.pressed.event == key->timestamp())
            return actsNowhere(_lastPress, top, focus);
        // A key with no time here was sent straight to a widget (a copy asked the shortcuts above).
        const bool viaWindow = key->timestamp() != 0;
        // Keys met before it are still held by the bridge: it acts after them, as its copy.
        const bool behind = viaWindow && !_seen.isEmpty();
        const Seen seen{QEvent::KeyPress, key->key(), key->isAutoRepeat(), now, judge(top, focus, key, now, viaWindow)};
        _lastPress = seen.press;
        const bool drop = !behind && actsNowhere(seen.press, top, focus);
        // A key with the window system's time goes on to its window, or comes back as a copy.
        if (viaWindow) {
            moveAhead();
            _seen.append(seen);
            _askingShortcuts = !drop && !behind;
        }
        return drop || behind;
    }

    // A key as a window gets it; true: it goes nowhere. A window-system key (it carries its
    // time) was met as the shortcuts were asked, or is met here first; a key with no time is
    // the bridge's copy of one met before, else met here first.
    bool fromKeyboard(QWindow* window, QKeyEvent* key) {
        QWidget* top = widgetOf(window);
        QWidget* focus = top ? top->focusWidget() : nullptr;
        _copyAsking.reset();
        _askingShortcuts = false;
        const bool press = key->type() == QEvent::KeyPress;
        Seen seen;
        bool awaited = false; // a copy may follow: the window system's key, let through here
        if (key->spontaneous() && key->timestamp()) {
            const Moment now = Moment::of(key);
            forgetStale(now);
            qsizetype at = -1;
            if (press)
                for (qsizetype i = _seen.size() - 1; i >= 0 && at < 0; --i)
                    if (const Seen& s = _seen.at(i); s.type == QEvent::KeyPress && !s.atWindow &&
                                                    s.key == key->key() && s.moment.event == key->timestamp())
                        at = i;
            if (at < 0) {
                seen = {key->type(), key->key(), key->isAutoRepeat(), now, {}};
                if (press) seen.press = judge(top, focus, key, now);
                else released(key->key(), now);
                _seen.append(seen);
                at = _seen.size() - 1;
            }
            _seen[at].atWindow = true;
            seen = _seen.at(at);
            // Keys met before it that the bridge still holds (at > 0): it goes on to the bridge
            // too, and acts as its copy, after theirs. Else the window acts on it now, with the
            // key out of those awaited: what the window does may run a loop of its own (a menu
            // the pressed button opens), and the keys met there come after this one, not behind.
            if (at == 0) {
                _seen.removeFirst();
                if (windowTakes(top, focus, key, seen.press)) return true; // no copy of it comes
                _seen.prepend(seen);
            }
            awaited = true;
        } else if (std::optional<Seen> original = copied(key)) {
            seen = *original;
        } else {
            // Met here first: a copy of a key the rule never met from the window system.
            const Moment now = Moment::of(key);
            seen = {key->type(), key->key(), key->isAutoRepeat(), now, {}};
            if (press) seen.press = judge(top, focus, key, now);
            else if (!pressAwaited(key->key())) released(key->key(), now);
        }
        if (!awaited && windowTakes(top, focus, key, seen.press)) return true;
        if (press && !awaited) _copyAsking = CopyAsking{key->key(), key->isAutoRepeat()};
        return false;
    }

    // What the window does with a key (a press as the rule judged it, `judged`), where the
    // keyboard is now; true: the key goes nowhere (or pressed the focused button). Asked as the
    // window gets the key, and again as it gets the bridge's copy, where the key acts.
    bool windowTakes(QWidget* top, QWidget* focus, const QKeyEvent* key, const Press& judged) {
        const bool press = key->type() == QEvent::KeyPress;
        if (press && actsNowhere(judged, top, focus)) return true;
        if (guarding(top) || blockerOf(top)) return true;
        const bool popup = top && top->windowType() == Qt::Popup;
        if (!press || !isEnter(key->key()) || !top || popup) return false;
        // A focused button is the one Enter presses, as Space does, in a dialog and on every
        // screen alike (Qt's own push buttons take Enter only in dialogs, its tool buttons
        // never). Other widgets keep their own Enter: a field's, a list's, a dialog's default.
        auto* button = focus && focus->isEnabled() &&
                               (qobject_cast<QPushButton*>(focus) || qobject_cast<QToolButton*>(focus)) &&
                               !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                           ? static_cast<QAbstractButton*>(focus)
                           : nullptr;
        if (button) {
            button->click();
            return true;
        }
        return false;
    }

    // The last press a window got: its button, time, place and what it hit.
    Qt::MouseButton _button = Qt::NoButton;
    Moment _pressed;
    QPointF _at;
    Target _target;
    // The buttons whose press went nowhere, until the gesture ends.
    Qt::MouseButtons _swallowing;
    // A release that the window takes but none of its widgets.
    bool _dropRelease = false;
    quint64 _dropTime = 0;
    Qt::MouseButton _dropButton = Qt::NoButton;
    // The last key that presses buttons and acted: when, and the screen or dialog it was
    // pressed on.
    struct ButtonKey {
        Moment moment;
        QPointer<QWidget> screen;
    };
    std::optional<ButtonKey> _buttonKey;
    // The window-system keys awaiting the bridge's copies, oldest first.
    QList<Seen> _seen;
    // A copy that its window let through, which then asks the shortcuts.
    struct CopyAsking {
        int key = 0;
        bool autoRepeat = false;
    };
    std::optional<CopyAsking> _copyAsking;
    bool _movingAhead = false;
    // How the rule took the press it judged last as the shortcuts were asked.
    Press _lastPress;
    // The shortcuts are being asked about the window-system press judged last.
    bool _askingShortcuts = false;
    // The key pressed last: the screen or dialog it went down on, whether it is down, and
    // when it was last pressed (or repeated) and let go (its repeats keep it where it went
    // down).
    struct Held {
        int key = 0;
        QPointer<QWidget> screen;
        bool popup = false;
        bool down = false;
        Moment released;
        Moment pressed;
    } _held;
};

} // namespace

void installStrayClickFilter() {
    static QPointer<StrayClickFilter> installed;
    if (installed || !qApp) return;
    installed = new StrayClickFilter(qApp);
    qApp->installEventFilter(installed);
}

void setInputClock(std::function<qint64()> clock) { clockSource() = std::move(clock); }

void guardAnswers(QWidget* question) {
    if (!question) return;
    installStrayClickFilter();
    auto* guard = new QTimer(question);
    guard->setObjectName(QLatin1String(kGuardName));
    guard->setSingleShot(true);
    if (question->isVisible()) guard->start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

} // namespace navigation
