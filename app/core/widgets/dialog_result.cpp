#include "core/widgets/dialog_result.h"

#include "core/state/pending_result.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>

#include <memory>

namespace widgets {

using Pending = state::PendingResult<std::optional<int>>;

QCoro::Task<std::optional<int>> dialogResult(QDialog* dialog) {
    auto state = std::make_shared<Pending>();
    if (!dialog) co_return std::nullopt;
    QObject::connect(dialog, &QDialog::finished, dialog, [state](int code) { state->complete(code); });
    QObject::connect(dialog, &QObject::destroyed, [state] { state->complete(std::nullopt); });
    // Named before it is awaited: an awaiter built inside co_await is destroyed twice by GCC 12.
    Pending::Awaiter awaiter{state};
    co_return co_await awaiter;
}

} // namespace widgets
