/*
 * Gives each listed document a menu and carries out the chosen entry. A row number is turned into
 * a DocumentActions value once, at the start, and that value travels by copy through every later
 * step, since rows may move while a dialog or a coroutine is pending. Saving and sharing pass
 * through the shared _outputRuns, while a delete goes from _ask to _delete. Code that resumes
 * after a wait checks a QPointer to the screen before touching it.
 */
#include "core/listkit/document_list_screen.h"

#include "core/documents/document_output.h"
#include "core/listkit/confirm_dialog.h"
#include "core/listkit/item_delegate.h"
#include "core/listkit/item_view.h"
#include "core/navigation/navigator.h"
#include "core/state/async_value.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/single_run.h"
#include "core/widgets/snack_bar.h"

#include <QDebug>
#include <QMenu>
#include <stdexcept>
#include <QPointer>

namespace listkit {

namespace {

// The action being handled failed: "Error: " and the reason, over `screen` while it lives.
void showFailure(QWidget* screen) {
    // std::current_exception() is only set while an exception is being handled, so this must be
    // called from inside a catch block.
    const QString reason = state::exceptionMessage(std::current_exception());
    qWarning().noquote() << "Document action failed:" << reason;
    // With the screen gone, the log line above is the only trace of the failure.
    if (screen) widgets::showSnackBar(screen, QStringLiteral("Error: ") + reason);
}

} // namespace

// `parts` is this constructor's own copy, so its descriptor, binding, form and actions are moved
// out piece by piece. `card` and `tile` are plain pointers, copied and not moved, which is why the
// body can still use them.
DocumentListScreen::DocumentListScreen(Parts parts, QWidget* parent)
    : ListScreen(
          std::move(parts.descriptor), std::move(parts.binding), parts.card, parts.tile,
          [this, form = std::move(parts.form)](int row) -> QWidget* { return form ? form(binding(), row) : nullptr; },
          nullptr, parent),
      _actions(std::move(parts.actions)),
      _outputRuns(new widgets::SingleRun(this)) {
    setObjectName(QStringLiteral("DocumentListScreen"));
    parts.card->setMenuButton(true);
    parts.tile->setMenuButton(true);
    itemView()->setCardAspect(parts.cardAspect);
    connect(itemView(), &ItemView::menuRequested, this, [this](int row, QPoint at) {
        QMenu* menu = makeMenu(row);
        if (!menu) return;
        // popup() returns at once, so the menu has to delete itself when it closes; nothing here
        // waits to do it.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    });
}

std::optional<DocumentActions> DocumentListScreen::actionsFor(int row) {
    // With three items, rows 0 to 2 pass, while -1 and 3 give none. The kind's function is thus
    // never asked about a row outside the list.
    if (!_actions || row < 0 || row >= binding().count()) return std::nullopt;
    return _actions(binding(), row);
}

QMenu* DocumentListScreen::makeMenu(int row) {
    std::optional<DocumentActions> actions = actionsFor(row);
    if (!actions) return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("DocumentMenu"));
    menu->setAccessibleName(QStringLiteral("Menu"));
    // The value stored as data, not the visible text, decides what an entry does, so titles can
    // change without touching _press.
    const auto add = [&](const QString& text, const QString& value) {
        QAction* a = menu->addAction(text);
        a->setData(value);
        return a;
    };
    // "&&" shows one "&": a single one would mark the next letter as the entry's shortcut.
    add(QStringLiteral("Preview && Print"), printAction);
    add(QStringLiteral("Save PDF"), pdfAction);
    add(QStringLiteral("Share"), shareAction);
    menu->addSeparator();
    add(QStringLiteral("Delete"), deleteAction)
        ->setIcon(widgets::materialIcon(QStringLiteral("delete_outline"), QColor(0xDC, 0x26, 0x26), 18));
    connect(menu, &QMenu::triggered, this, [this, actions = *actions](QAction* a) { _press(actions, a->data().toString()); });
    return menu;
}

QCoro::Task<void> DocumentListScreen::runAction(int row, QString value) {
    std::optional<DocumentActions> actions = actionsFor(row);
    if (!actions) co_return;
    co_await runActions(std::move(*actions), value);
}

// The menu's way in, where nothing awaits the result. Output goes to press() as a function that
// makes the task, so no PDF work has begun when SingleRun receives it.
void DocumentListScreen::_press(DocumentActions actions, const QString& value) {
    if (value == pdfAction || value == shareAction) {
        _outputRuns->press([this, actions, value] { return _output(actions, value); });
        return;
    }
    // A QCoro task starts when it is called and runs on after its Task object is dropped. The
    // coroutine takes its arguments by value, so they outlive this function.
    QCoro::Task<void> running = runActions(std::move(actions), value);
    Q_UNUSED(running);
}

QCoro::Task<void> DocumentListScreen::runActions(DocumentActions actions, QString value) {
    if (value == deleteAction) {
        // The delete itself is not awaited: _delete runs in a task of its own, so completing here
        // does not mean the item is gone.
        _ask(actions.deleteQuestions, actions);
        co_return;
    }
    if (value == pdfAction || value == shareAction) {
        // Named before it is awaited: a temporary inside co_await is destroyed twice by GCC 12.
        QCoro::Task<void> running = _outputRuns->run([this, actions, value] { return _output(actions, value); });
        co_await std::move(running);
        co_return;
    }
    // A value that matches none of the four entries is ignored without a message.
    if (value != printAction) co_return;
    try {
        // The preview page is made from the whole record, which a damaged store refuses.
        if (actions.preview) actions.preview(this);
    } catch (...) {
        showFailure(this);
    }
}

QCoro::Task<void> DocumentListScreen::_output(DocumentActions actions, QString value) {
    QPointer<DocumentListScreen> self(this);
    try {
        // Thrown inside the try so that an item without a document is reported the same way as one
        // whose making failed.
        if (!actions.pdf) throw std::runtime_error("No document for this item");
        QCoro::Task<QByteArray> making = actions.pdf();
        const QByteArray pdf = co_await std::move(making);
        // If the screen went while the document was being made, nothing is saved or shared.
        if (!self) co_return;
        if (value == pdfAction) {
            QCoro::Task<QString> saving = documents::savePdf(pdf, actions.fileName);
            const QString saved = co_await std::move(saving);
            if (self) widgets::showSnackBar(this, documents::savedText(saved));
        } else {
            documents::sharePdf(pdf, actions.fileName);
        }
    } catch (...) {
        // `self` may be null by now, which showFailure accepts.
        showFailure(self);
    }
}

void DocumentListScreen::confirmAndDelete(int row) {
    std::optional<DocumentActions> actions = actionsFor(row);
    if (!actions) return;
    _ask(actions->deleteQuestions, *actions);
}

// Asks one question per call, and the callback carries the rest. For two questions A and B, A is
// shown with [B] held back, a yes shows B with an empty list held, and a second yes finds the list
// empty and deletes. An item with no questions is deleted at once.
void DocumentListScreen::_ask(QStringList questions, DocumentActions actions) {
    if (questions.isEmpty()) {
        QCoro::Task<void> deleting = _delete(std::move(actions));
        Q_UNUSED(deleting);
        return;
    }
    const QString question = questions.takeFirst();
    QPointer<DocumentListScreen> self(this);
    confirmDelete(this, descriptor().deleteTitle, QString(), [self, questions, actions] {
        if (self) self->_ask(questions, actions);
    }, question);
}

QCoro::Task<void> DocumentListScreen::_delete(DocumentActions actions) {
    QPointer<DocumentListScreen> self(this);
    // Empty means the delete succeeded. A reason returned by remove() and an exception it throws
    // both end up here, so one check below covers them.
    std::optional<QString> failure;
    try {
        QCoro::Task<std::optional<QString>> removing = binding().remove(actions.key);
        failure = co_await std::move(removing);
    } catch (...) {
        failure = state::exceptionMessage(std::current_exception());
    }
    if (!self) co_return;
    // This tests whether there is a reason at all, not its text: an empty string still counts as a
    // failure, and the list is not refreshed.
    if (failure) {
        widgets::showSnackBar(this, QStringLiteral("Delete failed: ") + *failure);
        co_return;
    }
    // The refresh has to come before the count is read below, or the deleted item could still be
    // counted.
    co_await refresh();
    if (!self) co_return;
    // Said while the cards are still shown: deleting the last one leaves the empty text alone.
    const bool cardsShown = binding().phase() == ListBinding::Phase::data && binding().count() > 0;
    if (cardsShown && !actions.deletedText.isEmpty()) widgets::showSnackBar(this, actions.deletedText);
}

} // namespace listkit
