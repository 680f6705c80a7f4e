#pragma once
// Waiting for a dialog opened with open() from a coroutine.
#include <optional>

#include <qcoro/qcorotask.h>

class QDialog;

namespace widgets {

// The dialog's finished() code, or no answer when it is destroyed before it finishes (with the
// window under it, for example). The waiting coroutine always resumes, from the event loop and
// never inside the call that closed or destroyed the dialog, so it can check what is left.
QCoro::Task<std::optional<int>> dialogResult(QDialog* dialog);

} // namespace widgets
