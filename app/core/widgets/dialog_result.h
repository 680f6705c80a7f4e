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
//
// Every dialog of the program gives the keyboard back as it closes, however it was opened
// (runDialog, a question nobody awaits, a sheet the screen keeps, the system's print dialog)
// and however it closes (answered, hidden by the program, deleted while it shows): the
// library watches every dialog of the application from the moment the application is made,
// so no dialog has to ask for it. When a dialog closes while it has the keyboard, the window
// it was opened over is active again, with or without a window manager, and the widget that
// had the focus before the dialog opened has it again (unless the screen chose another
// meanwhile). A dialog it was opened over that has closed too (answered together, or hidden by
// the program while this one showed) passes it on the same way, down to where the keyboard was
// before the first dialog opened; a dialog still asking over that window (a question under the
// error that opened over it) takes it instead. This happens from the event loop right after the
// dialog closed, before the waiting coroutine resumes, which may then set the focus elsewhere.
#include <optional>

#include <qcoro/qcorotask.h>

class QDialog;

namespace widgets {

// Opens `dialog` and gives its finished() code, or none when it is destroyed before it
// finishes. The waiting coroutine resumes from the event loop, never inside the call that
// closed or destroyed the dialog. A dialog that answered is deleted later: what it holds is
// read at once after the answer.
QCoro::Task<std::optional<int>> runDialog(QDialog* dialog);

} // namespace widgets
