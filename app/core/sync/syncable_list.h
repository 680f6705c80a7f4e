#pragma once
// The contract between the synchronisation console, the dashboard and the list controller
// of every synchronised kind.
//
// A feature's list controller implements SyncableList and registers a factory for its kind
// in SyncRegistry (see sync_registry.h). The console and the dashboard only ever see this
// interface; a kind whose slot is still empty is shown as not yet available.
//
// Rules every implementation keeps:
//  - syncOnly() runs the kind's synchronisation once: push every unsynced or deleted record
//    (each in its own request; a failed record stays unsynced and the others go on), then
//    pull the server's changes. It never throws a synchronisation failure to its caller:
//    everything that went wrong is reported in the returned SyncOutcome (and logged).
//  - While the kind's synchronisation is already running, syncOnly() returns at once with
//    an outcome whose alreadyRunning is true; one kind's synchronisation never runs twice at
//    the same time.
//  - At the start of a run isSyncing() turns true and syncCurrent()/syncTotal() are reset to
//    0; each progress report (done, total) updates them WITHOUT emitting a change; at the
//    end isSyncing() turns false again, whatever happened.
//  - The time of the last synchronisation is renewed (and stored under lastSyncKey(kind)
//    in the preferences, in milliseconds since the epoch) ONLY when the outcome is ok():
//    every record pushed (none waiting for a linked record) and the pull completed. A
//    partial run leaves the old time.
//  - After a run the list is reloaded, which recounts unsyncedCount() and publishes the
//    new state (a change notification).
//  - unsyncedCount() counts the kind's local records whose synced flag is false, deleted
//    ones included; it is counted in the store when the controller is made and recounted at
//    every reload, whether or not a screen shows the list (no list is read for it). A count
//    that could not be made (the store not open, a read that met damage) is none, never 0:
//    its reason is logged, and a screen says that the count failed.
//  - lastSyncText() is formatLastSyncText() of the last successful synchronisation.
//  - Every call happens on the one Qt event loop; the object may be destroyed between two
//    co_awaits of a caller unless the caller holds its shared_ptr (see SyncRegistry).
#include "core/sync/sync_kind.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

// What one syncOnly() run achieved for its kind.
struct SyncOutcome {
    SyncKind kind = SyncKind::branches;
    // syncOnly() returned at once because this kind was already synchronising.
    bool alreadyRunning = false;
    // Records pushed and records whose push failed (they stay unsynced).
    int pushed = 0;
    int pushFailed = 0;
    // The pull of the server's changes completed.
    bool pullOk = false;
    // Anything else that went wrong (store not open, reload failed, ...), as text for the
    // log and the user; also the reasons of failed pushes and a failed pull.
    QStringList errors;
    // Records not sent because a record they link to has not reached the server yet
    // (core/data/link_wait.h): how many wait for each kind, in the order first met. They
    // stay unsynced and go at a later run.
    std::vector<std::pair<SyncKind, int>> waiting;

    bool pushOk() const { return pushFailed == 0; }
    // Nothing failed: every request answered, the pull completed, no other error. Records
    // may still wait for their links.
    bool ranClean() const { return !alreadyRunning && pushOk() && pullOk && errors.isEmpty(); }
    // Everything synchronised: ran clean and no record waits. Only then is the last-sync
    // time renewed. An alreadyRunning outcome is not ok() (this call did not synchronise).
    bool ok() const { return ranClean() && waiting.empty(); }

    void addWaiting(SyncKind waitedFor) {
        for (auto& [kind, count] : waiting)
            if (kind == waitedFor) {
                ++count;
                return;
            }
        waiting.emplace_back(waitedFor, 1);
    }
    // "Sales: 1 waits for Customers", "Sales: 2 wait for Customers, 1 waits for Products";
    // empty when none waits.
    QString waitingText() const {
        if (waiting.empty()) return {};
        QStringList parts;
        for (const auto& [kind, count] : waiting)
            parts << QStringLiteral("%1 %2 for %3")
                         .arg(count)
                         .arg(count == 1 ? QStringLiteral("waits") : QStringLiteral("wait"), syncKindTitle(kind));
        return syncKindTitle(this->kind) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    }

    static SyncOutcome running(SyncKind k) {
        SyncOutcome o;
        o.kind = k;
        o.alreadyRunning = true;
        return o;
    }
};

class SyncableList {
public:
    virtual ~SyncableList() = default;

    virtual SyncKind syncKind() const = 0;

    // Runs this kind's synchronisation once; see the rules above. Never throws a
    // synchronisation failure.
    virtual QCoro::Task<SyncOutcome> syncOnly() = 0;

    virtual bool isSyncing() const = 0;
    virtual int syncCurrent() const = 0;
    virtual int syncTotal() const = 0;
    virtual std::optional<int> unsyncedCount() const = 0;
    virtual QString lastSyncText() const = 0;

    // Calls onChange (in the context of `context`, dropped when it is destroyed) each time
    // the list publishes a new state: a synchronisation starting or ending, a reload, any
    // other change of the list. Progress reports do not notify.
    virtual QMetaObject::Connection onStateChanged(QObject* context, std::function<void()> onChange) = 0;

    // The preference key of the last-sync time; the same for every implementation of a kind.
    QString lastSyncPreferenceKey() const { return lastSyncKey(syncKind()); }
};

// The changes waiting in all of `lists` (a null list, a kind not available yet, adds none);
// none when one of them could not count: a total that leaves a kind out is no total.
inline std::optional<int> pendingTotal(const std::vector<std::shared_ptr<SyncableList>>& lists) {
    int total = 0;
    for (const auto& list : lists) {
        if (!list) continue;
        const std::optional<int> count = list->unsyncedCount();
        if (!count) return std::nullopt;
        total += *count;
    }
    return total;
}
