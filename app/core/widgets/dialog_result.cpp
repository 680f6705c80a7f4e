#include "core/widgets/dialog_result.h"

#include "core/state/pending_result.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWindow>

#include <memory>

namespace widgets {
namespace {

// Hands the keyboard back when its dialog closes, to the window the dialog was opened over and
// the widget that had it there. A window manager would activate that window itself; a till
// that runs the program with none leaves no window active, and the keyboard nowhere. A child
// of the dialog, made as it first shows.
class KeyboardReturn final : public QObject {
public:
    explicit KeyboardReturn(QDialog* dialog) : QObject(dialog), _dialog(dialog) {
        // Whether the dialog has the keyboard, as it last stood while the dialog showed: the
        // window system takes it away as the dialog hides, before or after the hand-back.
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
            if (!_dialog->isHidden()) _keyboard = now && now == _dialog->windowHandle();
        });
    }

    // Right before the dialog shows: where the keyboard is to go back to.
    void opening() {
        _keyboard = false;
        QWidget* parent = _dialog->parentWidget();
        _over = parent ? parent->window() : nullptr;
        QWidget* had = QApplication::focusWidget();
        _back = had && _over && had->window() == _over ? had : (_over ? _over->focusWidget() : nullptr);
    }

    // The dialog has just hidden (answered, hidden by the program or deleted while it showed).
    // The hand-back runs from the event loop, once whatever closed it is over: what the answer
    // opened is open, what the close deleted is gone.
    void closed() {
        if (!_over || !_keyboard) return;
        QMetaObject::invokeMethod(
            qApp, [dialog = QPointer<QDialog>(_dialog), over = _over, back = _back] { giveBack(dialog, over, back); },
            Qt::QueuedConnection);
    }

    // The hand-back of `dialog`, if the watch made one.
    static KeyboardReturn* of(QDialog* dialog) {
        for (QObject* child : dialog->children())
            if (auto* keyboard = dynamic_cast<KeyboardReturn*>(child)) return keyboard;
        return nullptr;
    }

private:
    static void giveBack(const QPointer<QDialog>& dialog, QPointer<QWidget> over, QPointer<QWidget> back) {
        // A dialog it was opened over that has closed too (answered with it, or hidden by the
        // program as this one showed): the keyboard goes where that one's would have gone, back
        // to where it was before the first dialog opened. Those closed dialogs may still count
        // as active.
        QList<QWidget*> closed{dialog.data()};
        while (over && over->isHidden()) {
            auto* beneath = qobject_cast<QDialog*>(over.data());
            KeyboardReturn* keyboard = beneath ? of(beneath) : nullptr;
            if (!keyboard) return;
            closed.append(beneath);
            over = keyboard->_over;
            back = keyboard->_back;
        }
        if (!over || !over->isVisible()) return;
        // The keyboard is the program's to hand on only when it was in the dialog as it closed
        // (checked before this was queued) and no window has taken it since: never taken from
        // another program that the clerk turned to, nor from a window that a window manager
        // has already activated.
        if (QWidget* active = QApplication::activeWindow(); active && !closed.contains(active)) return;
        // A dialog that the answer opened (the next question), or one still asking over the
        // window (a question under the sync error that opened over it), takes it; a dialog it was
        // opened over (the counter's cart sheet under its Edit Item) is where it goes back to.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != over && modal->isVisible()) {
            modal->activateWindow();
            return;
        }
        if (back && back->isVisible() && back->isEnabled() && (!over->focusWidget() || over->focusWidget() == back))
            back->setFocus(Qt::OtherFocusReason);
        over->activateWindow();
    }

    QDialog* _dialog;
    QPointer<QWidget> _over;
    QPointer<QWidget> _back;
    bool _keyboard = false;
};

// Sees every dialog of the application show and hide.
class DialogWatch final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous() || !watched->isWidgetType())
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow()) return false;
        KeyboardReturn* keyboard = KeyboardReturn::of(dialog);
        if (type == QEvent::Show) {
            if (!keyboard) keyboard = new KeyboardReturn(dialog);
            keyboard->opening();
        } else if (keyboard) {
            keyboard->closed();
        }
        return false;
    }
};

void watchDialogs() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    auto* watch = new DialogWatch;
    watch->setParent(app);
    app->installEventFilter(watch);
}
Q_COREAPP_STARTUP_FUNCTION(watchDialogs)

} // namespace

using Pending = state::PendingResult<std::optional<int>>;

QCoro::Task<std::optional<int>> runDialog(QDialog* dialog) {
    if (!dialog) co_return std::nullopt;
    auto state = std::make_shared<Pending>();
    QPointer<QDialog> alive(dialog);
    // Deleted by this helper once it answered, never on its own when closed: the caller reads it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QObject::connect(dialog, &QDialog::finished, dialog, [state](int code) { state->complete(code); });
    QObject::connect(dialog, &QObject::destroyed, [state] { state->complete(std::nullopt); });
    dialog->open();
    // Named before it is awaited: an awaiter built inside co_await is destroyed twice by GCC 12.
    Pending::Awaiter awaiter{state};
    const std::optional<int> answer = co_await awaiter;
    if (alive) alive->deleteLater();
    co_return answer;
}

} // namespace widgets
