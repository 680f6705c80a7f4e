#pragma once
// "Sync All": runs syncOnly() of every synchronised kind, one after another in the run
// order, each starting only when the previous one has returned. Every kind is tried, also
// after one has failed; the report names the kinds that did not fully synchronise.
//
// There is one runner for the program. While a run is under way a second request is
// ignored (two runs would interleave their kinds). The run holds the controllers it drives,
// so it goes on safely when the console that started it is closed.
#include "core/sync/syncable_list.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

struct SyncAllReport {
    std::vector<SyncOutcome> outcomes;  // one per kind that was run, in run order
    QStringList failedKinds;            // titles of the kinds where something failed
    QStringList unavailableKinds;       // titles of the kinds whose slot is empty
    QStringList waiting;                // per kind, its records that wait for their links
                                        // ("Sales: 1 waits for Customers")

    bool ok() const { return failedKinds.isEmpty() && waiting.isEmpty(); }
    // "All data synced successfully"; else "Sync failed: " followed by the failed kinds, and
    // the records that wait ("Sync failed: Customers. Sales: 1 waits for Customers").
    QString message() const;
};

class SyncAllRunner : public QObject {
    Q_OBJECT
public:
    static SyncAllRunner& instance();

    bool isRunning() const { return _running; }

    // Runs the given controllers in the order given (a null entry is a kind not yet
    // available: skipped and listed in unavailableKinds; pass `kinds` to name them).
    // Returns no report when a run is already under way (this request is ignored).
    // Never throws.
    QCoro::Task<std::optional<SyncAllReport>> runAll(std::vector<std::shared_ptr<SyncableList>> lists,
                                                      std::vector<SyncKind> kinds = {});

    // Obtains the fourteen controllers from the registry and runs them in the run order.
    QCoro::Task<std::optional<SyncAllReport>> runAllRegistered();

signals:
    void runningChanged(bool running);

private:
    bool _running = false;
};
