#pragma once
// One run at a time of an action that writes a file, prints or shares (a bill's Save PDF,
// Print and Share, a report's Export PDF): a second press while it runs does nothing.
//
// A press handled within the double-click interval after a run ended does nothing either. A
// PDF is often made and written at once, inside the press that asked for it: the second press
// of a double press then waits in the window system's queue and is read only after the run
// has ended, though it was made while the run was on.
#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>

class QTimer;

namespace widgets {

class SingleRun : public QObject {
    Q_OBJECT
public:
    // The wait after a run is a single-shot QTimer child named "pressGuard", active while
    // presses do nothing (a test drives it with a QTimerEvent).
    explicit SingleRun(QObject* parent);

    bool isRunning() const { return _running; }
    // Runs `work` unless a run is on, and completes when it is done (at once when another one
    // runs). What `work` throws comes out of the task; the run has ended either way.
    QCoro::Task<void> run(std::function<QCoro::Task<void>()> work);
    // A press of the action's button or menu entry: runs `work` unless a run is on or the last
    // one ended within the double-click interval.
    void press(std::function<QCoro::Task<void>()> work);

private:
    bool _running = false;
    QTimer* _afterRun;
};

} // namespace widgets
