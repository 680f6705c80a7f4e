/*
 * Holds off a second run by two gates: a flag kept up while the work is awaited and a timer
 * started as it ends. press() checks both; run() checks the flag alone, so a direct caller is not
 * held by the wait.
 */
#include "core/widgets/single_run.h"

#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>

#include <exception>

namespace widgets {

SingleRun::SingleRun(QObject* parent) : QObject(parent), _afterRun(new QTimer(this)) {
    _afterRun->setObjectName(QStringLiteral("pressGuard"));
    _afterRun->setSingleShot(true);
}

QCoro::Task<void> SingleRun::run(std::function<QCoro::Task<void>()> work) {
    if (_running) co_return;
    _running = true;
    // This object may be destroyed while the work is awaited; its members are touched afterwards
    // only if the pointer still holds.
    QPointer<SingleRun> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> running = work();
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        _running = false;
        _afterRun->start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    }
    if (failure) std::rethrow_exception(failure);
}

void SingleRun::press(std::function<QCoro::Task<void>()> work) {
    if (_running || _afterRun->isActive()) return;
    QCoro::Task<void> running = run(std::move(work));
    Q_UNUSED(running);
}

} // namespace widgets
