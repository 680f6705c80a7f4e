#include "core/widgets/dialog_result.h"

#include "core/state/pending_result.h"

#include <QDialog>
#include <QPointer>

#include <memory>

namespace widgets {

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
