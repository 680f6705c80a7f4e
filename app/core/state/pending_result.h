#pragma once
// A result that one coroutine waits for and other code completes later (a page's result, a
// dialog's answer). The waiting coroutine is resumed from the event loop, never inside the
// call that completed it, so that call can finish tearing down what it was closing.
//
// Await it through a named Awaiter: GCC 12 destroys an awaiter built inside the co_await
// expression twice when the coroutine suspends.
#include <QCoreApplication>

#include <coroutine>
#include <memory>
#include <utility>

namespace state {

template <class T>
struct PendingResult {
    bool done = false;
    T result{};
    std::coroutine_handle<> waiter;

    // The first completion wins; later ones are ignored.
    void complete(T value) {
        if (done) return;
        done = true;
        result = std::move(value);
        if (auto h = std::exchange(waiter, nullptr))
            QMetaObject::invokeMethod(qApp, [h] { h.resume(); }, Qt::QueuedConnection);
    }

    struct Awaiter {
        std::shared_ptr<PendingResult> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
        T await_resume() const { return state->result; }
    };
};

} // namespace state
