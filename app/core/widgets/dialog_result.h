#pragma once
// The one way a dialog runs: made on the heap with a parent inside the screen that asks,
// opened with open() (window-modal, no nested event loop) and its answer awaited.
//
//   QPointer<LineItemDialog> dialog = new LineItemDialog(search, language, this);
//   QCoro::Task<std::optional<int>> answering = widgets::runDialog(dialog);
//   const std::optional<int> answer = co_await answering;
//   if (!self || !dialog || answer != QDialog::Accepted) co_return;
//   addLine(*dialog->line()); // read right after the answer, before anything else is awaited
//
// A screen deleted under its dialog (a 401 sends the navigator to the login page, a
// navigation drops the page) deletes the dialog with it; the waiting coroutine then gets no
// answer and must check what is left.
#include <optional>

#include <qcoro/qcorotask.h>

class QDialog;

namespace widgets {

// Opens `dialog` and gives its finished() code, or none when it is destroyed before it
// finishes. The waiting coroutine resumes from the event loop, never inside the call that
// closed or destroyed the dialog. A dialog that answered is deleted later: what it holds is
// read at once after the answer. When it answers, the window it was opened over is active
// again, with or without a window manager, and the widget that had the focus before it opened
// has it again (unless the screen chose another meanwhile); the code after the answer may
// set the focus elsewhere.
QCoro::Task<std::optional<int>> runDialog(QDialog* dialog);

// What runDialog does for every dialog it opens, for a dialog opened otherwise (a sheet the
// screen keeps open while it works, awaited by no one): when `dialog` finishes, the window it
// was opened over takes the keyboard back, on the widget that had it, with or without a window
// manager. Called right before the dialog opens.
void giveKeyboardBackAfter(QDialog* dialog);

} // namespace widgets
