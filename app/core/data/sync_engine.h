#pragma once
// The pull-then-push synchronisation shared by every synchronised kind.
//
// Several computers of one shop send to one server, each when its user asks, so a record may
// reach the server long after it was written; the newer updatedAt wins wherever two copies
// meet. The pull comes first: an unsynced local record older than the server's copy gives way
// to it and is not sent (so does one of the same time), and a newer one stays unsynced and is
// pushed, so an older edit made offline never overwrites a newer one, on the server or here.
// Deletions are records like any other (a deletion is a change at its time). A local write
// is stamped after the copy it changes (LocalRepository), even on a clock that runs behind.
//
// Pull: asks for the changes since the kind's pull mark less a look-back window (pull_mark.h;
// none means a full pull, which the merge by UUID makes safe): the mark is the newest
// updatedAt that clean pulls received, from any computer, this one's own included, a time
// ahead of this computer's clock counted as the clock's time. A record another computer
// wrote earlier and sends later (offline for a while, an upload retried, a backup restored)
// still comes, as long as it reaches the server within the window of being written; a pull
// with nothing new downloads the window's records only. A record whose updated_at is no time
// counts as not decoded. Each server record is merged by UUID: a new one is stored synced; a
// stored one is replaced when the server's updatedAt is newer, or equal (a tie goes to the
// server's copy on every computer; a copy already taken from the server is not taken again);
// a stored one that stays learns its server id from the server's copy. The answer is written
// to a spill file as it arrives, then
// decoded and merged 1,000 records at a time, each part in one transaction, a turn of the
// event loop between parts, progress (merged, total) reported after each; a large answer is
// never held whole in memory, as text, as JSON or as models. A record
// that does not decode is logged and skipped while the others are merged; the pull then
// counts as failed and the mark stays where it was, so the record is asked for again
// (the merge by uuid makes a part merged twice harmless). A failed pull still lets the push
// send the records the server never had (live, no server id yet); edits and deletions of
// records it holds wait for a sync whose pull succeeds, so an older copy never replaces a
// newer one the pull did not bring.
//
// Push: every local record whose synced flag is false (deleted ones included) is sent in its
// own request, but for a live one that links to a record not on the server yet: it waits,
// unsynced, and the outcome counts it (link_wait.h). Up to six requests are out at once (as
// many as the network layer opens connections to one server), progress (done, total) reported
// as each is sent; a failed record stays unsynced and the others go on. A live record is upserted and takes the server's id from the answer
// (an answer without "id" keeps the id already stored; for a record without one it is a
// failure); a deleted record the server knows is
// deleted by UUID, one it never knew needs no request. The answers are stored together, in
// one transaction per 100 answers or quarter of a second and at the end. Before they are
// stored the records are read again: one written meanwhile (an edit or a deletion while its
// request was on the wire or its answer waited) takes only the server id and stays unsynced,
// so the newer write is sent next time instead of being overwritten.
//
// A run belongs to the session and the store open when it began (see SyncActivity): when
// either changed while a request was out, it stops at once and writes nothing more, neither
// the answer nor the mark. An upsert answer for another uuid, or without "id" for a
// record the server did not know yet, counts as a failed push: the record stays unsynced.
//
// The outcome says what failed; nothing but a failure to reach the store escapes sync().
//
// A kind K supplies (all static):
//   using Model, Entity;       Model has uuid, id (optional server id), updatedAt, deleted;
//                              Entity has id, uuid, serverId, synced, deleted, updatedAt,
//                              deviceId.
//   SyncKind kind();  const SyncKindSpec& spec();
//   std::vector<Entity> unsynced();                          records with synced false, store order
//   std::optional<Entity> findByUuid(const QString& uuid);
//   void put(Entity&);                                       stores (and gives a new record its id)
//   void putMany(std::vector<Entity>&);                      stores all in one transaction
//   jsonio::Json pushBody(const Entity&, const QString& deviceId);
//   void applyServer(Entity&, const Model&, bool isNew);     the kind's own fields, links, lines and
//                                                            deviceId from a server record
// and, optionally:
//   std::optional<SyncKind> waitsFor(const Entity&);        the kind of a linked record not on the
//                                                            server yet, which holds this one back
//   void applyUpsertAnswer(Entity&, const Model& answer);    more of an accepted upsert's answer than
//                                                            its id, taken when the record was not
//                                                            written meanwhile
#include "core/data/rest_sync_service.h"
#include "core/data/device_stamp.h"
#include "core/data/link_wait.h"
#include "core/data/pull_mark.h"
#include "core/sync/sync_activity.h"
#include "core/sync/syncable_list.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <qcoro/qcorotimer.h>
#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <functional>
#include <memory>
#include <stdexcept>

namespace data {

using SyncProgress = std::function<void(int done, int total)>;

void logSyncLine(const QString& line);

template <class K>
class SyncEngine {
public:
    using Model = typename K::Model;
    using Entity = typename K::Entity;
    using Service = RestSyncService<Model>;

    explicit SyncEngine(std::shared_ptr<Service> service) : _service(std::move(service)) {}

    Service& service() const { return *_service; }

    // Pull, then push. Throws only when the store cannot be reached before the push.
    QCoro::Task<SyncOutcome> sync(SyncProgress onProgress) {
        const auto run = std::make_shared<const SyncActivity::Run>(SyncActivity::instance().begin());
        SyncOutcome outcome;
        outcome.kind = K::kind();
        co_await _pull(outcome, run, onProgress);
        // After a failed pull only what the server never had goes: an edit or deletion of a
        // record it holds waits for a pull that shows whether the server's copy is newer.
        const Sending sending = outcome.pullOk ? Sending::all : Sending::onlyNew;
        if (run->isCurrent()) co_await _push(onProgress, outcome, run, sending);
        co_return outcome;
    }

    // The push alone, and the pull alone, each as its own run.
    QCoro::Task<void> pushLocalChanges(SyncProgress onProgress, SyncOutcome& outcome) {
        const auto run = std::make_shared<const SyncActivity::Run>(SyncActivity::instance().begin());
        co_await _push(onProgress, outcome, run);
    }
    QCoro::Task<void> pullServerChanges(SyncOutcome& outcome) {
        const auto run = std::make_shared<const SyncActivity::Run>(SyncActivity::instance().begin());
        co_await _pull(outcome, run);
    }

private:
    using RunPtr = std::shared_ptr<const SyncActivity::Run>;

    // Which unsynced records a push sends: all of them, or (after a failed pull) only the
    // live ones without a server id, which no copy on the server can be newer than.
    enum class Sending { all, onlyNew };

    // The run no longer belongs to the session and store it began with: what it holds is
    // dropped and the outcome says why.
    static void _stopped(SyncOutcome& outcome, const QString& prefix) {
        const QString line = prefix + QStringLiteral("stopped: the session or the local store changed");
        logSyncLine(line);
        outcome.errors << line;
    }

    // A request answered: what was sent, and the answer of an upsert (none for a deletion).
    struct Answered {
        Entity sent;
        jsonio::Json body;
        std::optional<Model> answer;
    };

    // What became of one record's request: answered, failed (with the error's text), or
    // stopped because the run no longer belongs to its session and store.
    struct Sent {
        std::optional<Answered> answered;
        QString error;
        bool stopped = false;
    };

    // Sends one record: an upsert for a live record, a deletion by uuid for a deleted one the
    // server knows (none for one it never knew). Takes everything by value: the push may end
    // while the request is out, and the request then finishes on its own, without holding the
    // run (a run that ended is not running, whatever of it is still on the wire).
    static QCoro::Task<Sent> _send(std::shared_ptr<Service> service, Entity sent, std::weak_ptr<const SyncActivity::Run> run) {
        const auto current = [&run] {
            const RunPtr held = run.lock();
            return held && held->isCurrent();
        };
        Sent result;
        try {
            const QString deviceId = currentDeviceId();
            std::optional<Model> answer;
            jsonio::Json body;
            if (!sent.deleted) {
                body = K::pushBody(sent, deviceId);
                QCoro::Task<Model> upsert = service->upsert(body);
                answer = co_await std::move(upsert);
                if (!current()) {
                    result.stopped = true;
                    co_return result;
                }
                if (!answer->uuid.isEmpty() && answer->uuid != sent.uuid)
                    throw std::runtime_error("the server answered with another record (uuid " +
                                             answer->uuid.toStdString() + ")");
                // Without an id the device would never learn how the server knows the
                // record, and its deletion could not reach the server.
                if (!answer->id && !sent.serverId) throw std::runtime_error("the server's answer has no id");
            } else if (sent.serverId) {
                QCoro::Task<void> deleting = service->deleteByUuid(sent.uuid, deviceId, sent.updatedAt);
                co_await std::move(deleting);
                if (!current()) {
                    result.stopped = true;
                    co_return result;
                }
            }
            result.answered = Answered{std::move(sent), std::move(body), std::move(answer)};
        } catch (...) {
            result.error = currentErrorText();
        }
        co_return result;
    }

    // Up to kInFlight requests are out at once (each record still in a request of its own),
    // so that the server's answer time is waited for once per few records, not once per
    // record; the answers are taken in the records' order.
    QCoro::Task<void> _push(SyncProgress onProgress, SyncOutcome& outcome, RunPtr run, Sending sending = Sending::all) {
        auto service = _service; // the engine's owner may go away while a request runs
        std::vector<Entity> records = K::unsynced();
        if (sending == Sending::onlyNew)
            std::erase_if(records, [](const Entity& e) { return e.serverId.has_value() || e.deleted; });
        // A live record whose link would go empty waits (link_wait.h); a deletion sends no link.
        if constexpr (requires(const Entity& e) { K::waitsFor(e); }) {
            std::erase_if(records, [&outcome](const Entity& e) {
                if (e.deleted) return false;
                const std::optional<SyncKind> waitsFor = K::waitsFor(e);
                if (waitsFor) outcome.addWaiting(*waitsFor);
                return waitsFor.has_value();
            });
            if (!outcome.waiting.empty()) logSyncLine(outcome.waitingText());
        }
        const int total = static_cast<int>(records.size());
        if (total == 0 && onProgress) onProgress(0, 0);
        // The answers are committed together: every kCommitEvery answers, when the oldest
        // waiting one is kCommitAfterMs old, and at the end. A run stopped meanwhile commits
        // nothing more: its records stay unsynced and the next push sends them again (the
        // server upserts by uuid); requests still out finish on their own and change nothing.
        std::vector<Answered> answered;
        QElapsedTimer waiting;
        std::deque<QCoro::Task<Sent>> inFlight;
        std::size_t next = 0;
        for (int i = 0; i < total; ++i) {
            while (next < records.size() && inFlight.size() < kInFlight && run->isCurrent()) {
                if (onProgress) onProgress(static_cast<int>(next) + 1, total);
                Entity sending = std::move(records[next]);
                ++next;
                std::weak_ptr<const SyncActivity::Run> sendingFor = run;
                inFlight.push_back(_send(service, std::move(sending), std::move(sendingFor)));
            }
            if (!run->isCurrent() || inFlight.empty()) {
                _stopped(outcome, K::spec().pushErrorPrefix());
                co_return;
            }
            QCoro::Task<Sent> first = std::move(inFlight.front());
            inFlight.pop_front();
            Sent result = co_await std::move(first);
            if (result.stopped || !run->isCurrent()) {
                _stopped(outcome, K::spec().pushErrorPrefix());
                co_return;
            }
            if (result.answered) {
                if (answered.empty()) waiting.start();
                answered.push_back(std::move(*result.answered));
            } else {
                logSyncLine(K::spec().pushLogLine(result.error));
                ++outcome.pushFailed;
                outcome.errors << K::spec().pushErrorPrefix() + result.error;
            }
            if (answered.size() >= kCommitEvery || (!answered.empty() && waiting.elapsed() >= kCommitAfterMs))
                _commit(answered, outcome);
        }
        _commit(answered, outcome);
    }

    // Marks the answered records synced in one transaction. Each is read again by its uuid
    // here, after the last request: a record written since it was sent (an edit or deletion
    // while its answer waited) takes only the server id and stays unsynced, so that the newer
    // write is sent next time instead of being overwritten. When the store refuses the write,
    // every one of them counts as failed and stays unsynced.
    static void _commit(std::vector<Answered>& answered, SyncOutcome& outcome) {
        if (answered.empty()) return;
        const int count = static_cast<int>(answered.size());
        try {
            const QString deviceId = currentDeviceId();
            std::vector<Entity> changed;
            changed.reserve(answered.size());
            for (const Answered& a : answered) {
                // Matched by uuid: the local id alone could name another record by now.
                std::optional<Entity> now = K::findByUuid(a.sent.uuid);
                if (!now) continue; // removed meanwhile (store cleared): nothing left to mark
                const bool writtenMeanwhile = now->updatedAt != a.sent.updatedAt || now->deleted != a.sent.deleted ||
                                              (!a.sent.deleted && K::pushBody(*now, deviceId) != a.body);
                if (a.answer && a.answer->id) now->serverId = a.answer->id;
                if (!writtenMeanwhile) {
                    // A kind may take more of the answer than its id (a number the server gave).
                    if constexpr (requires(Entity& e, const Model& m) { K::applyUpsertAnswer(e, m); }) {
                        if (a.answer) K::applyUpsertAnswer(*now, *a.answer);
                    }
                    now->synced = true;
                    now->deviceId = deviceId;
                }
                changed.push_back(std::move(*now));
            }
            answered.clear();
            K::putMany(changed);
            outcome.pushed += count;
        } catch (...) {
            answered.clear();
            const QString error = currentErrorText();
            logSyncLine(K::spec().pushLogLine(error));
            outcome.pushFailed += count;
            outcome.errors << K::spec().pushErrorPrefix() + error;
        }
    }

    static constexpr std::size_t kInFlight = 6;
    static constexpr std::size_t kCommitEvery = 100;
    static constexpr qint64 kCommitAfterMs = 250;

    // The records of a pull are decoded and merged kMergePart at a time, a turn of the event
    // loop between two parts (progress: records merged of the answer's records); only one
    // part of the answer is in memory at once (see ChangedAnswer).
    QCoro::Task<void> _pull(SyncOutcome& outcome, RunPtr run, SyncProgress onProgress = {}) {
        auto service = _service;
        const SyncKindSpec spec = K::spec();
        outcome.pullOk = false;
        try {
            const std::optional<qint64> mark = pullMark(spec);
            const qint64 since = pullSince(mark);
            ChangedAnswer answer = co_await service->fetchChangedAnswer(since);
            if (!run->isCurrent()) {
                _stopped(outcome, spec.pullErrorPrefix());
                co_return;
            }
            const qint64 now = nowMillis();
            qint64 newest = mark.value_or(0);
            QStringList failures;
            const std::size_t total = answer.size();
            for (std::size_t from = 0; from < total; from += kMergePart) {
                if (from > 0) {
                    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
                    if (!run->isCurrent()) {
                        _stopped(outcome, spec.pullErrorPrefix());
                        co_return;
                    }
                }
                const ChangedBatch<Model> batch = Service::decodePart(answer, from, kMergePart);
                for (const Model& remote : batch.items) newest = std::max(newest, receivedTime(remote.updatedAt, now));
                mergeAll(batch.items);
                failures << batch.failures;
                if (onProgress) onProgress(static_cast<int>(std::min(from + kMergePart, total)), static_cast<int>(total));
            }
            for (const QString& failure : failures) {
                logSyncLine(spec.pullErrorPrefix() + failure);
                outcome.errors << spec.pullErrorPrefix() + failure;
            }
            if (failures.isEmpty()) {
                if (newest > mark.value_or(0)) setPullMark(spec, newest);
                outcome.pullOk = true;
            }
        } catch (...) {
            const QString error = currentErrorText();
            logSyncLine(spec.pullErrorPrefix() + error);
            outcome.errors << spec.pullErrorPrefix() + error;
        }
    }

    static constexpr std::size_t kMergePart = 1000;

public:
    // Merges the server's records by UUID and stores them in one transaction (all or none):
    // a new one is stored synced, a stored one as takesServerCopy says.
    static void mergeAll(const std::vector<Model>& remotes) {
        // The records and the nested ones they adopt are stored in one transaction.
        if constexpr (requires { K::inOneWrite([] {}); }) K::inOneWrite([&remotes] { _mergeAll(remotes); });
        else _mergeAll(remotes);
    }

private:
    static void _mergeAll(const std::vector<Model>& remotes) {
        std::vector<Entity> pending;
        QHash<QString, std::size_t> pendingIndex; // the same uuid twice in one answer: one record
        for (const Model& remote : remotes) {
            if (remote.uuid.isEmpty()) continue;
            if (auto it = pendingIndex.constFind(remote.uuid); it != pendingIndex.constEnd()) {
                Entity& e = pending[*it];
                if (e.updatedAt < remote.updatedAt) {
                    applyCommon(e, remote);
                    K::applyServer(e, remote, e.id == 0);
                }
                continue;
            }
            std::optional<Entity> local = K::findByUuid(remote.uuid);
            if (!merged(local, remote)) continue;
            pendingIndex.insert(remote.uuid, pending.size());
            pending.push_back(std::move(*local));
        }
        K::putMany(pending);
    }

public:
    // Merges one server record by UUID at once; gives the local id of the record (0 when
    // skipped). Used for nested records met in another kind's pull.
    static qint64 mergeOne(const Model& remote) {
        if (remote.uuid.isEmpty()) return 0;
        std::optional<Entity> local = K::findByUuid(remote.uuid);
        if (merged(local, remote)) K::put(*local);
        return local->id;
    }

private:
    // Brings `local` (the stored record of remote's UUID, or none) up to the server record:
    // a new record when none is stored, the server's values when takesServerCopy says so,
    // else the server's id alone. True when `local` changed and must be stored.
    static bool merged(std::optional<Entity>& local, const Model& remote) {
        if (!local) {
            Entity created{};
            created.uuid = remote.uuid;
            applyCommon(created, remote);
            K::applyServer(created, remote, true);
            local = std::move(created);
            return true;
        }
        if (!takesServerCopy(*local, remote)) {
            // The record keeps its copy, but learns how the server knows it (an upsert whose
            // answer was lost), so that its later edits and its deletion reach the server.
            if (!remote.id || local->serverId == remote.id) return false;
            local->serverId = remote.id;
            return true;
        }
        applyCommon(*local, remote);
        K::applyServer(*local, remote, false);
        return true;
    }

    // Whether the server's copy replaces the stored one: when it is newer, and when both have
    // the same time, so that every computer ends with the server's copy (a tie kept by each
    // computer would leave two copies for good). A copy that already is the server's (taken
    // from it, or accepted by it: synced, written by the same device) is not taken again.
    static bool takesServerCopy(const Entity& local, const Model& remote) {
        if (local.updatedAt != remote.updatedAt) return local.updatedAt < remote.updatedAt;
        const bool sameWriter = !remote.deviceId || remote.deviceId->isEmpty() || *remote.deviceId == writerOf(local);
        return !(local.synced && local.deleted == remote.deleted && sameWriter);
    }

    // The device a stored record names as its writer ("" for none).
    static QString writerOf(const Entity& e) {
        if constexpr (requires { e.deviceId.value_or(QString()); }) return e.deviceId.value_or(QString());
        else return e.deviceId;
    }

    static void applyCommon(Entity& e, const Model& remote) {
        e.serverId = remote.id;
        e.updatedAt = remote.updatedAt;
        e.deleted = remote.deleted;
        e.synced = true;
    }

    std::shared_ptr<Service> _service;
};

} // namespace data
