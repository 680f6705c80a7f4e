/*
 * Counts the running synchronisations and lets a caller wait until none is left. A Run raises the
 * count when it begins and lowers it when destroyed; the drop to zero emits idle(), which wakes
 * waitForIdle(). Cancelling only raises a generation number, which a Run compares with the value
 * it began with.
 */
#include "core/sync/sync_activity.h"

#include <QCoreApplication>
#include <QTimer>

#include <coroutine>

#include <iostream>
#include <memory>

SyncActivity& SyncActivity::instance() {
    static SyncActivity* activity = new SyncActivity; // lives for the program
    return *activity;
}

SyncActivity::Run::Run() : _cancel(instance()._cancelGeneration) {
    ++instance()._running;
}

// Takes over the count, so the moved-from Run's destructor lowers nothing and a run handed on
// twice still counts once.
SyncActivity::Run::Run(Run&& other) noexcept
    : _counted(std::exchange(other._counted, false)),
      _cancel(other._cancel) {}

SyncActivity::Run::~Run() {
    if (_counted) instance()._ended();
}

bool SyncActivity::Run::isCurrent() const {
    return _cancel == instance()._cancelGeneration;
}

SyncActivity::Run SyncActivity::begin() { return Run(); }

void SyncActivity::_ended() {
    if (--_running == 0) emit idle();
}

namespace {

// Where waitForIdle waits: resumed from the event loop by whichever comes first, the last run
// ending or the cap.
struct IdleWait {
    bool done = false;
    bool ended = false;
    std::coroutine_handle<> waiter;

    // The first call decides the outcome and later ones do nothing. The resume is queued because
    // idle() is emitted inside ~Run, and the waiter must not continue within that destructor.
    void finish(bool byThemselves) {
        if (done) return;
        done = true;
        ended = byThemselves;
        if (auto h = std::exchange(waiter, nullptr))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }

    struct Awaiter {
        std::shared_ptr<IdleWait> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
        void await_resume() const noexcept {}
    };
};

} // namespace

QCoro::Task<bool> SyncActivity::waitForIdle() {
    if (_running == 0) co_return true;
    bool ended = false;
    // A cap of 0 skips the wait, so the runs are cancelled at once.
    if (_cap.count() > 0) {
        std::cout << "⏳ Waiting for the running synchronisation to end" << std::endl;
        auto state = std::make_shared<IdleWait>();
        QTimer timer;
        timer.setSingleShot(true);
        const QMetaObject::Connection onIdle = connect(this, &SyncActivity::idle, this, [state] { state->finish(true); });
        connect(&timer, &QTimer::timeout, this, [state] { state->finish(false); });
        timer.start(_cap);
        // Named: GCC 12 destroys an awaiter built in the co_await expression twice.
        IdleWait::Awaiter awaiter{state};
        co_await awaiter;
        // The connection's context lives for the program, so without this the connection and its
        // state would outlast the wait.
        disconnect(onIdle);
        ended = state->ended;
    }
    if (!ended) {
        std::cout << "⚠️ Synchronisation still running: stopped" << std::endl;
        cancelAll();
    }
    co_return ended;
}
