#include "core/widgets/dialog_result.h"

#include "core/state/pending_result.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWindow>

#include <memory>

namespace widgets {

// When `dialog` answers, the window it was opened over takes the keyboard back, on the widget
// that had it before the dialog opened. A window manager would activate that window itself; a
// till that runs the program with none leaves no window active, and the keyboard nowhere. What
// the screen chose meanwhile stands: a focus it set while the dialog showed, and one it sets
// after the answer (the waiting coroutine resumes later, from the event loop).
void giveKeyboardBackAfter(QDialog* dialog) {
    QWidget* parent = dialog->parentWidget();
    if (!parent) return;
    QPointer<QWidget> over = parent->window();
    QWidget* had = QApplication::focusWidget();
    QPointer<QWidget> back = had && had->window() == over ? had : over->focusWidget();
    // Whether the dialog has the keyboard, as it last stood while the dialog showed: the
    // window system takes it away as the dialog hides, before or after the answer comes.
    auto keyboard = std::make_shared<bool>(false);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, dialog, [dialog, keyboard](QWindow* now) {
        if (!dialog->isHidden()) *keyboard = now && now == dialog->windowHandle();
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, over, back, keyboard] {
        if (!over || !over->isVisible()) return;
        // The keyboard is the program's to hand on only when it was in the dialog as it closed:
        // never taken from another program that the clerk turned to meanwhile, which the
        // program's closing the dialog (a save that ended, a sync) does not call back.
        if (!*keyboard) return;
        if (QWidget* active = QApplication::activeWindow(); active && active != dialog) return;
        // A dialog that the answer opened (the next question) keeps it; a dialog it was opened
        // over (the counter's cart sheet under its Edit Item) is where it goes back to.
        if (QWidget* modal = QApplication::activeModalWidget();
            modal && modal != dialog && modal != over && modal->isVisible())
            return;
        if (back && back->isVisible() && back->isEnabled() && (!over->focusWidget() || over->focusWidget() == back))
            back->setFocus(Qt::OtherFocusReason);
        over->activateWindow();
    });
}

using Pending = state::PendingResult<std::optional<int>>;

QCoro::Task<std::optional<int>> runDialog(QDialog* dialog) {
    if (!dialog) co_return std::nullopt;
    auto state = std::make_shared<Pending>();
    QPointer<QDialog> alive(dialog);
    // Deleted by this helper once it answered, never on its own when closed: the caller reads it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QObject::connect(dialog, &QDialog::finished, dialog, [state](int code) { state->complete(code); });
    QObject::connect(dialog, &QObject::destroyed, [state] { state->complete(std::nullopt); });
    giveKeyboardBackAfter(dialog);
    dialog->open();
    // Named before it is awaited: an awaiter built inside co_await is destroyed twice by GCC 12.
    Pending::Awaiter awaiter{state};
    const std::optional<int> answer = co_await awaiter;
    if (alive) alive->deleteLater();
    co_return answer;
}

} // namespace widgets
