#pragma once
// Which synchronisations are running, so that what changes the session or the open store
// (logout, login, backup, restore, clearing the store) never runs under one.
//
// Every synchronisation holds a SyncActivity::Run for as long as it runs: one kind's push and
// pull (SyncEngine) and "Sync All" around its kinds. Such a run belongs to the session and the
// store that were in place when it began; it stays current while neither changed (no token
// saved or cleared, no store opened or closed) and it was not cancelled. After every request
// a run checks isCurrent() and, when it is not, stops and writes nothing more: the answer it
// holds belongs to a session or a store that is gone. The secure store and the store holder
// call sessionOrStoreChanged() at each such change; this class reads neither of them.
//
// waitForIdle() is what the session and the store holder call first: it completes when no run
// is left, or after the cap (30 seconds), when it cancels the runs still going and completes.
#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>

class SyncActivity : public QObject {
    Q_OBJECT
public:
    static SyncActivity& instance();

    // Held by a running synchronisation; counts it as running until it is destroyed.
    class Run {
    public:
        Run(Run&& other) noexcept;
        Run& operator=(Run&&) = delete;
        Run(const Run&) = delete;
        ~Run();
        // Not cancelled, and no session or store change since the start.
        bool isCurrent() const;

    private:
        friend class SyncActivity;
        Run();
        bool _counted = true;
        std::uint64_t _cancel = 0;
    };

    Run begin();
    int running() const { return _running; }

    // Completes when no synchronisation runs; after the cap, cancels those still running.
    // Gives true when they ended by themselves.
    QCoro::Task<bool> waitForIdle();
    // Makes every run begun so far stop at its next step.
    void cancelAll() { ++_cancelGeneration; }
    // The token was saved or cleared, or a store opened or closed: every run begun so far
    // belongs to what is gone and stops at its next step.
    void sessionOrStoreChanged() { cancelAll(); }

    std::chrono::milliseconds cap() const { return _cap; }
    // Tests shorten the cap.
    void setCap(std::chrono::milliseconds cap) { _cap = cap; }

signals:
    void idle();

private:
    SyncActivity() = default;
    void _ended();

    int _running = 0;
    std::uint64_t _cancelGeneration = 0;
    std::chrono::milliseconds _cap{30000};
};
