#pragma once
// Checks every synchronised kind of the parties passes on the real store and the fake
// server: how a failed push is logged, and that one server record the strict reader refuses
// holds back none of the others while the console names the kind's pull.
#include "core/data/sync_engine.h"
#include "core/state/preferences.h"
#include "core/sync/sync_registry.h"
#include "support/await_task.h"
#include "support/fake_server.h"
#include "support/fake_sync_routes.h"
#include "support/kind_test_support.h"

#include <QtTest>

namespace kindchecks {

template <class SyncImpl, class Service>
SyncOutcome syncOnce() {
    SyncImpl service(std::make_shared<Service>());
    const data::SyncProgress none;
    return testsupport::awaitTask(service.sync(none));
}

// With one unsynced record stored: the server refuses its upsert once. The console line is
// the error text alone, the outcome still names the kind, and the record stays unsynced.
template <class K, class SyncImpl, class Service>
void verifyPushFailureLine(testsupport::FakeServer& server) {
    QCOMPARE(K::countUnsynced(), 1);
    testsupport::FakeFault refused;
    refused.status = 500;
    refused.times = 1;
    server.setFault("POST", QLatin1Char('/') + K::spec().pathName + QLatin1String("-upsert"), refused);
    testsupport::CapturedOutput output;
    const SyncOutcome outcome = syncOnce<SyncImpl, Service>();
    const QStringList lines = output.lines();
    QCOMPARE(outcome.pushFailed, 1);
    QVERIFY(outcome.pullOk);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(!lines[0].contains(QLatin1String("PUSH error")), qPrintable(lines[0]));
    QCOMPARE(outcome.errors, QStringList{K::spec().logName + QLatin1String(" PUSH error: ") + lines[0]});
    QCOMPARE(K::countUnsynced(), 1);
    // The next run sends it.
    QVERIFY((syncOnce<SyncImpl, Service>().ok()));
    QCOMPARE(K::countUnsynced(), 0);
}

// The server holds `good` and a `refused` element the reader does not accept. Through the
// kind's slot in the registry (the console's way in): `good` is stored, the console shows
// "<Kind> PULL error: ", the outcome fails, and neither the pull watermark nor the last-sync
// time moves, so the next run asks again.
template <class K>
void verifyRefusedRecordSkipped(testsupport::FakeServer& server, const jsonio::Json& good,
                                const jsonio::Json& refused) {
    const QString path = K::spec().pathName;
    testsupport::FakeSyncRoutes::put(server, path, good);
    testsupport::FakeSyncRoutes::putRaw(server, path, refused, 5);
    std::shared_ptr<SyncableList> slot = SyncRegistry::instance().obtain(K::kind());
    QVERIFY(slot);
    QCOMPARE(slot->syncKind(), K::kind());
    testsupport::CapturedOutput output;
    const SyncOutcome outcome = testsupport::awaitTask(slot->syncOnly());
    const QStringList lines = output.lines();
    QVERIFY(!outcome.ok());
    QVERIFY(!outcome.pullOk);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(K::spec().logName + QLatin1String(" PULL error: ")), qPrintable(lines[0]));
    const auto stored = K::findByUuid(jsonio::fromJsonString(good.at("uuid")));
    QVERIFY(stored);
    QVERIFY(stored->synced);
    QVERIFY(!data::pullMark(K::spec()));
    QVERIFY(!state::Preferences::getInt64(lastSyncKey(K::kind())));
    QCOMPARE(slot->lastSyncText(), QStringLiteral("Never synced"));
    QCOMPARE(slot->unsyncedCount(), 0);
}

} // namespace kindchecks
