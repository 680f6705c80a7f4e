#include "core/widgets/dialog_result.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>

#include <coroutine>
#include <memory>

namespace widgets {

namespace {

struct Pending {
    bool done = false;
    std::optional<int> answer;
    std::coroutine_handle<> waiter;

    void complete(std::optional<int> value) {
        if (done) return;
        done = true;
        answer = value;
        if (auto h = std::exchange(waiter, nullptr))
            QMetaObject::invokeMethod(qApp, [h] { h.resume(); }, Qt::QueuedConnection);
    }
};

struct Awaiter {
    std::shared_ptr<Pending> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    std::optional<int> await_resume() const { return state->answer; }
};

} // namespace

QCoro::Task<std::optional<int>> dialogResult(QDialog* dialog) {
    auto state = std::make_shared<Pending>();
    if (!dialog) co_return std::nullopt;
    QObject::connect(dialog, &QDialog::finished, dialog, [state](int code) { state->complete(code); });
    QObject::connect(dialog, &QObject::destroyed, [state] { state->complete(std::nullopt); });
    // Named before it is awaited: an awaiter built inside co_await is destroyed twice by GCC 12.
    Awaiter awaiter{state};
    co_return co_await awaiter;
}

} // namespace widgets
