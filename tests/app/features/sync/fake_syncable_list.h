#pragma once
// A list controller stand-in for the console's tests: records each syncOnly() call into a
// shared log, returns the outcome it was given, and can be held at a gate until the test
// opens it (to observe a run in progress without sleeping).
#include "core/sync/syncable_list.h"

#include <QObject>
#include <QStringList>
#include <coroutine>
#include <memory>
#include <optional>
#include <vector>
#include <stdexcept>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

// Change notifications use QObject::objectNameChanged so that the fakes need no moc. Runs
// held at the gate wait on it directly (objectNameChanged carries a private-signal argument
// that a coroutine's signal awaiter cannot take).
class SyncGate : public QObject {
public:
    bool open = false;
    void release() {
        open = true;
        setObjectName(QStringLiteral("open"));
        for (std::coroutine_handle<> h : std::exchange(_waiting, {})) h.resume();
    }

    struct Awaiter {
        SyncGate* gate;
        bool await_ready() const noexcept { return gate->open; }
        void await_suspend(std::coroutine_handle<> h) { gate->_waiting.push_back(h); }
        void await_resume() const noexcept {}
    };

private:
    std::vector<std::coroutine_handle<>> _waiting;
};

class FakeSyncableList : public QObject, public SyncableList {
public:
    FakeSyncableList(SyncKind kind, QStringList* log) : _kind(kind), _log(log) {}

    SyncOutcome result;            // what the next run returns (kind is filled in)
    bool throwInstead = false;     // break the contract: throw from syncOnly()
    SyncGate* gate = nullptr;      // when set, each run waits until the gate opens
    std::optional<int> unsynced = 0; // none: the count failed
    QString lastText = QStringLiteral("Never synced");
    int current = 0;
    int total = 0;

    SyncKind syncKind() const override { return _kind; }
    bool isSyncing() const override { return _syncing; }
    int syncCurrent() const override { return current; }
    int syncTotal() const override { return total; }
    std::optional<int> unsyncedCount() const override { return unsynced; }
    QString lastSyncText() const override { return lastText; }

    QMetaObject::Connection onStateChanged(QObject* context, std::function<void()> onChange) override {
        return connect(this, &QObject::objectNameChanged, context, [f = std::move(onChange)](const QString&) { f(); });
    }

    QCoro::Task<SyncOutcome> syncOnly() override {
        if (_syncing) co_return SyncOutcome::running(_kind);
        _syncing = true;
        if (_log) _log->append(syncKindTitle(_kind));
        publish();
        if (gate && !gate->open) {
            SyncGate::Awaiter waiting{gate};
            co_await waiting;
        }
        _syncing = false;
        publish();
        if (throwInstead) throw std::runtime_error("store not open");
        SyncOutcome o = result;
        o.kind = _kind;
        co_return o;
    }

    static SyncOutcome success() {
        SyncOutcome o;
        o.pullOk = true;
        return o;
    }

    void publish() { setObjectName(QString::number(++_revision)); }

private:
    int _revision = 0;
    SyncKind _kind;
    QStringList* _log;
    bool _syncing = false;
};
