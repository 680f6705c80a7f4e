// The generic pull-then-push synchronisation, on a tiny in-memory kind against the fake
// server: progress, per-record failures, deletions, the server id rules, writes made while
// a push is on the wire, the pull mark, merging and every pull failure.
#include <QtTest>
#include <QCoroTask>
#include <QDir>
#include <QStandardPaths>

#include "support/await_task.h"
using testsupport::awaitTask;
#include "app/core/data/gadget_kind.h"
#include "support/fake_secure_storage.h"
#include "core/api/api_client.h"
#include "core/data/device_stamp.h"
#include "core/data/pull_mark.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/storage/secure_storage.h"
#include "core/sync/sync_activity.h"
#include "support/fake_server.h"
#include "support/fake_sync_routes.h"
#include "support/test_environment.h"

using testsupport::FakeFault;
using testsupport::FakeRequest;
using testsupport::FakeResponse;
using testsupport::FakeServer;
using testsupport::FakeSyncRoutes;
using jsonio::Json;


namespace {

const QString kKind = QStringLiteral("branches");
constexpr qint64 kDay = 24LL * 60 * 60 * 1000;

GadgetEntity& addLocal(const QString& uuid, const QString& name, qint64 updatedAt, bool synced = false,
                       std::optional<qint64> serverId = std::nullopt, bool deleted = false) {
    GadgetEntity e;
    e.uuid = uuid;
    e.name = name;
    e.updatedAt = updatedAt;
    e.synced = synced;
    e.serverId = serverId;
    e.deleted = deleted;
    GadgetKind::put(e);
    return GadgetKind::records[e.id];
}

Json serverGadget(const QString& uuid, const QString& name, qint64 updatedAt) {
    return Json{{"uuid", uuid.toStdString()}, {"name", name.toStdString()}, {"updated_at", updatedAt}, {"deleted", false}};
}

const GadgetEntity& local(const QString& uuid) {
    static GadgetEntity none;
    for (auto& [id, e] : GadgetKind::records)
        if (e.uuid == uuid) return e;
    return none;
}

} // namespace

class TestSyncEngine : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _secure;
    std::unique_ptr<FakeServer> _server;
    std::unique_ptr<data::SyncEngine<GadgetKind>> _engine;

    SyncOutcome sync(QList<QPair<int, int>>* progress = nullptr) {
        const data::SyncProgress onProgress = [progress](int done, int total) {
            if (progress) progress->append({done, total});
        };
        return awaitTask(_engine->sync(onProgress));
    }
    // The spill files of pulls left in the folder beside the store.
    static QStringList spills() {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .entryList({QStringLiteral("pull-*")}, QDir::Files);
    }
    static std::optional<qint64> watermark() { return data::pullMark(GadgetKind::spec()); }
    static void setWatermark(qint64 since) { data::setPullMark(GadgetKind::spec(), since); }
    QList<qint64> sinceAsked() {
        QList<qint64> out;
        for (const FakeRequest& r : _server->requestsTo("GET", "/branches-changed"))
            out << r.query.queryItemValue("since").toLongLong();
        return out;
    }

private slots:
    void init() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        awaitTask(ObjectBoxStore::init()); // where the pull mark is kept
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        _secure = std::make_unique<testsupport::FakePluginRegistry>();
        _server = std::make_unique<FakeServer>();
        FakeSyncRoutes::install(*_server);
        QVERIFY(_server->listen());
        ApiClient::instance().setBaseUrl(_server->baseUrl());
        ApiClient::instance().setTimeout(std::chrono::milliseconds(3000));
        GadgetKind::reset();
        _engine = std::make_unique<data::SyncEngine<GadgetKind>>(
            std::make_shared<data::RestSyncService<Gadget>>(GadgetKind::spec()));
    }
    void cleanup() {
        _engine.reset();
        _server.reset();
        _secure.reset();
        ObjectBoxStore::close();
        _env.reset();
    }

    void pushSendsEachUnsyncedRecordWithProgress() {
        addLocal("u1", "One", 100);
        addLocal("u2", "Two", 200, true, 7); // already synced: not sent
        addLocal("u3", "Three", 300, false, 9);
        QList<QPair<int, int>> progress;
        const SyncOutcome outcome = sync(&progress);
        QVERIFY2(outcome.ok(), qPrintable(outcome.errors.join('\n')));
        QCOMPARE(outcome.pushed, 2);
        // The pull first (an empty answer reports nothing), then the two records pushed.
        QCOMPARE(progress, (QList<QPair<int, int>>{{1, 2}, {2, 2}}));
        const auto upserts = _server->requestsTo("POST", "/branches-upsert");
        QCOMPARE(upserts.size(), 2);
        QCOMPARE(upserts[0].json()["uuid"], "u1");
        QCOMPARE(upserts[0].json()["id"], nullptr);
        QVERIFY(local("u1").synced);
        QCOMPARE(local("u1").serverId, FakeSyncRoutes::find(*_server, kKind, "u1")["id"].get<qint64>());
        QCOMPARE(local("u1").updatedAt, 100); // the local time stays
        QVERIFY(local("u3").synced);
    }

    // The answers are stored many together (every 100, or a quarter second), never one by one.
    void answersAreStoredTogether() {
        for (int i = 0; i < 150; ++i) addLocal(QStringLiteral("m%1").arg(i), "M", i + 1);
        GadgetKind::singlePuts = 0;
        QVERIFY(sync().ok());
        QCOMPARE(GadgetKind::countUnsynced(), 0);
        QCOMPARE(GadgetKind::singlePuts, 0);
        QVERIFY2(GadgetKind::manyPuts >= 2 && GadgetKind::manyPuts < 150, qPrintable(QString::number(GadgetKind::manyPuts)));
    }

    void nothingToPushReportsZeroOfZeroAndStillPulls() {
        QList<QPair<int, int>> progress;
        const SyncOutcome outcome = sync(&progress);
        QVERIFY(outcome.ok());
        QCOMPARE(progress, (QList<QPair<int, int>>{{0, 0}}));
        QCOMPARE(sinceAsked(), QList<qint64>{0});
    }

    void failedRecordStaysUnsyncedWhileOthersGoOn_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer"); // the server's answer to the second record
        QTest::newRow("error status") << 500 << QByteArray(R"({"message": "Staged failure"})");
        QTest::newRow("malformed body") << 200 << QByteArray(R"({"data": {"id": 5, "uuid": "b")");
        QTest::newRow("answer without uuid") << 200 << QByteArray(R"({"data": {"id": 5, "name": "x", "updated_at": 1}})");
        // The device would never learn the server's id, so the deletion could never be sent.
        QTest::newRow("answer without id for a new record")
            << 200 << QByteArray(R"({"data": {"uuid": "b", "name": "B", "updated_at": 2}})");
        QTest::newRow("answer for another record")
            << 200 << QByteArray(R"({"data": {"id": 5, "uuid": "c", "name": "C", "updated_at": 3}})");
    }
    void failedRecordStaysUnsyncedWhileOthersGoOn() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        addLocal("a", "A", 1);
        addLocal("b", "B", 2);
        addLocal("c", "C", 3);
        // Only the second record's request fails. The records go out together, so the request
        // is known by its record, not by the order the server sees them in.
        int seen = 0;
        _server->addRoute("POST", "/branches-upsert", [&seen, status, answer](const FakeRequest& r) {
            Json body = r.json();
            if (body["uuid"] == "b") return FakeResponse::bytes(answer, status, "application/json");
            body["id"] = 40 + ++seen;
            return FakeResponse::json(Json{{"data", body}});
        });
        const SyncOutcome outcome = sync();
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.pushFailed, 1);
        QCOMPARE(outcome.pushed, 2);
        QVERIFY(outcome.pullOk);
        QVERIFY(outcome.errors.first().startsWith("Gadget PUSH error: "));
        QVERIFY(local("a").synced);
        QVERIFY(!local("b").synced);
        QVERIFY(!local("b").serverId);
        QVERIFY(local("c").synced);
    }

    void deletionsGoByEncodedUuidOnlyWhenTheServerKnowsThem() {
        const QString odd = QStringLiteral("id with/slash?and#hash");
        FakeSyncRoutes::put(*_server, kKind, serverGadget(odd, "Known", 50));
        const qint64 serverId = FakeSyncRoutes::find(*_server, kKind, odd)["id"].get<qint64>();
        addLocal(odd, "Known", 60, false, serverId, true);
        addLocal("never-sent", "Local only", 70, false, std::nullopt, true);
        QList<QPair<int, int>> progress;
        const SyncOutcome outcome = sync(&progress);
        QVERIFY2(outcome.ok(), qPrintable(outcome.errors.join('\n')));
        QCOMPARE(progress.size(), 3); // the pull of the one server record, then two deletions
        const auto deletes = _server->requests();
        int deleteCount = 0;
        for (const FakeRequest& r : deletes) {
            if (r.method != "DELETE") continue;
            ++deleteCount;
            QCOMPARE(r.path, QStringLiteral("/branches-uuid/") + odd);
            QCOMPARE(r.json()["updated_at"], 60);
            QCOMPARE(r.json()["device_id"], "unknown-device");
        }
        QCOMPARE(deleteCount, 1);
        QCOMPARE(FakeSyncRoutes::find(*_server, kKind, odd)["deleted"], true);
        QVERIFY(local(odd).synced && local(odd).deleted);
        QVERIFY(local("never-sent").synced && local("never-sent").deleted);
    }

    void answerWithoutIdKeepsTheStoredServerId() {
        addLocal("k", "Kept", 10, false, 77);
        _server->addRoute("POST", "/branches-upsert", [](const FakeRequest& r) {
            Json body = r.json();
            body.erase("id");
            return FakeResponse::json(Json{{"data", body}});
        });
        QVERIFY(sync().ok());
        QCOMPARE(local("k").serverId, 77);
        QVERIFY(local("k").synced);
    }

    void writeDuringPushIsKeptUnsynced_data() {
        QTest::addColumn<bool>("deleteMeanwhile");
        QTest::addColumn<bool>("afterItsAnswer"); // while the next record's request is out
        QTest::newRow("edit") << false << false;
        QTest::newRow("delete") << true << false;
        QTest::newRow("edit after its answer") << false << true;
        QTest::newRow("delete after its answer") << true << true;
    }
    void writeDuringPushIsKeptUnsynced() {
        QFETCH(bool, deleteMeanwhile);
        QFETCH(bool, afterItsAnswer);
        addLocal("w", "Before", 10);
        if (afterItsAnswer) addLocal("x", "Next", 20);
        data::LocalRepository<GadgetKind> repository;
        // The user writes while the request is being answered, or while its answer waits to
        // be stored.
        _server->addRoute("POST", "/branches-upsert", [&](const FakeRequest& r) {
            const bool isW = r.json()["uuid"] == "w";
            if (isW != afterItsAnswer) {
                if (deleteMeanwhile) repository.deleteLocal("w");
                else repository.updateLocal(Gadget{std::nullopt, "w", "After", 0, false, std::nullopt});
            }
            Json body = r.json();
            body["id"] = isW ? 500 : 501;
            return FakeResponse::json(Json{{"data", FakeSyncRoutes::put(*_server, kKind, body)}});
        });
        QVERIFY(sync().ok());
        QCOMPARE(local("w").serverId, 500);
        QVERIFY(!local("w").synced);
        QCOMPARE(local("w").name, deleteMeanwhile ? QString("Before") : QString("After"));
        QCOMPARE(local("w").deleted, deleteMeanwhile);
        // The next run sends the newer write.
        _server->addRoute("POST", "/branches-upsert", [&](const FakeRequest& r) {
            return FakeResponse::json(Json{{"data", FakeSyncRoutes::put(*_server, kKind, r.json())}});
        });
        QVERIFY(sync().ok());
        QVERIFY(local("w").synced);
        if (deleteMeanwhile) QCOMPARE(_server->requestsTo("DELETE", "/branches-uuid/w").size(), 1);
        else QCOMPARE(_server->requestsTo("POST", "/branches-upsert").last().json()["name"], "After");
    }

    void pullMergesByUuidNewerWins() {
        addLocal("same", "Local same", 500, true, 1);
        addLocal("older", "Local older", 400, false, 2); // unsynced, but the server's copy is newer
        addLocal("newer", "Local newer", 900, true, 3);
        FakeSyncRoutes::put(*_server, kKind, serverGadget("same", "Server same", 500));
        FakeSyncRoutes::put(*_server, kKind, serverGadget("older", "Server older", 401));
        FakeSyncRoutes::put(*_server, kKind, serverGadget("newer", "Server newer", 800));
        FakeSyncRoutes::put(*_server, kKind, serverGadget("", "No uuid", 600));
        Json fresh = serverGadget("fresh", "Fresh", 700);
        fresh["device_id"] = "tablet";
        FakeSyncRoutes::put(*_server, kKind, fresh);
        const SyncOutcome outcome = sync();
        QVERIFY2(outcome.ok(), qPrintable(outcome.errors.join('\n')));
        // The unsynced "older" gave way to the server's newer copy and was not sent.
        QCOMPARE(_server->requestsTo("POST", "/branches-upsert").size(), 0);
        QCOMPARE(local("same").name, QString("Local same"));
        QCOMPARE(local("older").name, QString("Server older"));
        QVERIFY(local("older").synced);
        QCOMPARE(local("older").updatedAt, 401);
        QCOMPARE(local("newer").name, QString("Local newer"));
        QCOMPARE(local("fresh").name, QString("Fresh"));
        QCOMPARE(local("fresh").deviceId, QString("tablet"));
        QVERIFY(local("fresh").synced);
        QCOMPARE(local("").uuid, QString()); // the record without uuid was skipped
        QCOMPARE(GadgetKind::records.size(), std::size_t(4));
    }

    // The pull starts a window before the newest time received, this computer's own records
    // included: a shop's one computer does not download again what it sent long ago.
    void ownRecordsSentBeforeTheWindowAreNotDownloadedAgain() {
        const qint64 now = data::nowMillis();
        addLocal("last-year", "Old", now - 300 * kDay);
        addLocal("last-month", "Older", now - 30 * kDay);
        addLocal("yesterday", "Recent", now - kDay);
        QVERIFY(sync().ok()); // a full pull of nothing, then the three sent
        QVERIFY(!watermark());
        QVERIFY(sync().ok()); // a full pull that receives them back
        QCOMPARE(watermark(), now - kDay);
        QList<QPair<int, int>> progress;
        QVERIFY(sync(&progress).ok());
        QCOMPARE(sinceAsked(), (QList<qint64>{0, 0, now - kDay - data::kPullLookBackMs}));
        QCOMPARE(progress, (QList<QPair<int, int>>{{1, 1}, {0, 0}})); // yesterday's alone, nothing to send
    }

    // A time received ahead of this computer's clock counts as the clock's time: a record another
    // computer wrote before it and sends only now still comes.
    void aTimeAheadOfTheClockDoesNotMoveThePullPastIt() {
        const qint64 before = data::nowMillis();
        Json ahead = serverGadget("ahead", "Clock ahead", before + 3600 * 1000);
        ahead["device_id"] = "fast-clock";
        FakeSyncRoutes::put(*_server, kKind, ahead);
        QVERIFY(sync().ok());
        const qint64 after = data::nowMillis();
        QVERIFY2(watermark() >= before && watermark() <= after, qPrintable(QString::number(watermark().value_or(-1))));
        Json late = serverGadget("late", "Written before, sent now", before - 60 * 1000);
        late["device_id"] = "tablet";
        FakeSyncRoutes::put(*_server, kKind, late);
        QVERIFY(sync().ok());
        QCOMPARE(local("late").name, QString("Written before, sent now"));
    }

    // When the pull fails, the push sends what the server never had; an edit or a deletion of a
    // record the server holds (whose copy there may be newer) waits for a clean pull.
    void aFailedPullSendsOnlyWhatTheServerNeverHad() {
        const qint64 known = FakeSyncRoutes::put(*_server, kKind, serverGadget("known", "Server newer", 200))["id"].get<qint64>();
        const qint64 gone = FakeSyncRoutes::put(*_server, kKind, serverGadget("gone", "Server", 50))["id"].get<qint64>();
        addLocal("known", "Local older", 100, false, known);
        addLocal("gone", "Server", 120, false, gone, true);
        addLocal("new", "Made here", 150);
        addLocal("made-and-deleted", "Made here", 160, false, std::nullopt, true);
        FakeFault refused;
        refused.status = 500;
        refused.times = 1;
        _server->setFault("GET", "/branches-changed", refused);
        SyncOutcome outcome = sync();
        QVERIFY(!outcome.pullOk);
        QVERIFY(!outcome.ok());
        const auto upserts = _server->requestsTo("POST", "/branches-upsert");
        QCOMPARE(upserts.size(), 1);
        QCOMPARE(upserts[0].json()["uuid"], "new");
        QVERIFY(local("new").synced);
        QCOMPARE(_server->requestsTo("DELETE", "/branches-uuid/gone").size(), 0);
        QCOMPARE(FakeSyncRoutes::find(*_server, kKind, "known")["name"], "Server newer");
        QVERIFY(!local("known").synced && !local("gone").synced && !local("made-and-deleted").synced);
        // The next clean pull settles them: the server's newer copy wins, the newer deletion goes.
        outcome = sync();
        QVERIFY2(outcome.ok(), qPrintable(outcome.errors.join('\n')));
        QCOMPARE(local("known").name, QString("Server newer"));
        QVERIFY(local("known").synced);
        QCOMPARE(FakeSyncRoutes::find(*_server, kKind, "gone")["deleted"], true);
        QVERIFY(local("made-and-deleted").synced);
        QCOMPARE(_server->requestsTo("POST", "/branches-upsert").size(), 1);
    }

    // Two copies of the same time: the server's wins on every computer, so none keeps its own
    // for good. A copy already the server's (synced, by the same device) is not taken again.
    void equalTimesGoToTheServersCopy_data() {
        QTest::addColumn<bool>("localSynced");
        QTest::addColumn<bool>("localDeleted");
        QTest::addColumn<bool>("serverDeleted");
        QTest::addColumn<QString>("serverDevice");
        QTest::addColumn<QString>("ends"); // the name held here after the sync, "-" for deleted
        QTest::newRow("edit here, edit there") << false << false << false << "tablet" << "There";
        QTest::newRow("deletion here, edit there") << false << true << false << "tablet" << "There";
        QTest::newRow("edit here, deletion there") << false << false << true << "tablet" << "-";
        QTest::newRow("sent here, replaced there by another's") << true << false << false << "tablet" << "There";
        QTest::newRow("sent here, the same copy there") << true << false << false << "unknown-device" << "Here";
    }
    void equalTimesGoToTheServersCopy() {
        QFETCH(bool, localSynced);
        QFETCH(bool, localDeleted);
        QFETCH(bool, serverDeleted);
        QFETCH(QString, serverDevice);
        QFETCH(QString, ends);
        Json there = serverGadget("r", "There", 500);
        there["deleted"] = serverDeleted;
        there["device_id"] = serverDevice.toStdString();
        const qint64 id = FakeSyncRoutes::put(*_server, kKind, there)["id"].get<qint64>();
        GadgetEntity& here = addLocal("r", "Here", 500, localSynced, id, localDeleted);
        here.deviceId = QStringLiteral("unknown-device");
        QVERIFY(sync().ok());
        QCOMPARE(local("r").deleted ? QStringLiteral("-") : local("r").name, ends);
        QVERIFY(local("r").synced);
        QVERIFY(_server->requestsTo("POST", "/branches-upsert").isEmpty());
        QVERIFY(_server->requestsTo("DELETE", "/branches-uuid/r").isEmpty());
    }

    // An upsert the server stored whose answer was lost leaves the record without a server id;
    // the pull gives it the server's, even where the copy here is newer, so that what is written
    // here next, a deletion included, reaches the server.
    void aDeletionAfterALostUploadAnswerReachesTheServer() {
        FakeSyncRoutes::put(*_server, kKind, serverGadget("lost", "Sent", 200));
        addLocal("lost", "Sent", 300, false, std::nullopt, true);
        QVERIFY(sync().ok());
        QCOMPARE(_server->requestsTo("DELETE", "/branches-uuid/lost").size(), 1);
        QCOMPARE(FakeSyncRoutes::find(*_server, kKind, "lost")["deleted"], true);
        QCOMPARE(FakeSyncRoutes::find(*_server, kKind, "lost")["updated_at"], 300);
        QVERIFY(local("lost").synced);
    }

    // A local write is stamped after the copy it changes, though this computer's clock is
    // behind that copy's: the edit wins over it on the server.
    void aWriteIsStampedAfterTheCopyItChanges_data() {
        QTest::addColumn<bool>("deletes");
        QTest::newRow("edit") << false;
        QTest::newRow("deletion") << true;
    }
    void aWriteIsStampedAfterTheCopyItChanges() {
        QFETCH(bool, deletes);
        const qint64 ahead = data::nowMillis() + 5 * 60 * 1000; // another computer's clock, 5 minutes ahead
        Json there = serverGadget("r", "Theirs", ahead);
        there["device_id"] = "fast-clock";
        FakeSyncRoutes::put(*_server, kKind, there);
        QVERIFY(sync().ok());
        data::LocalRepository<GadgetKind> repository;
        if (deletes) QVERIFY(repository.deleteLocal("r"));
        else repository.updateLocal(Gadget{std::nullopt, "r", "Mine", 0, false, std::nullopt});
        QCOMPARE(local("r").updatedAt, ahead + 1);
        QVERIFY(sync().ok());
        const Json onServer = FakeSyncRoutes::find(*_server, kKind, "r");
        QCOMPARE(onServer["updated_at"], ahead + 1);
        if (deletes) QCOMPARE(onServer["deleted"], true);
        else QCOMPARE(onServer["name"], "Mine");
    }

    void undecodableRecordIsSkippedOthersMergedPullFailed() {
        FakeSyncRoutes::put(*_server, kKind, serverGadget("good1", "Good", 100));
        FakeSyncRoutes::putRaw(*_server, kKind, Json{{"uuid", "bad"}, {"name", 5}, {"updated_at", 150}}, 150);
        FakeSyncRoutes::put(*_server, kKind, serverGadget("good2", "Good too", 200));
        const SyncOutcome outcome = sync();
        QVERIFY(!outcome.pullOk);
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.errors.size(), 1);
        QVERIFY(outcome.errors.first().startsWith("Gadget PULL error: "));
        QVERIFY(local("good1").synced);
        QVERIFY(local("good2").synced);
        QVERIFY(!watermark()); // asked again next time
    }

    // A large answer is decoded and merged a part at a time, the progress counting its records.
    void largePullMergesInPartsWithProgress() {
        for (int i = 0; i < 2500; ++i) FakeSyncRoutes::put(*_server, kKind, serverGadget(QStringLiteral("p%1").arg(i), "P", 100 + i));
        QList<QPair<int, int>> progress;
        QVERIFY(sync(&progress).ok());
        QCOMPARE(progress, (QList<QPair<int, int>>{{1000, 2500}, {2000, 2500}, {2500, 2500}, {0, 0}}));
        QCOMPARE(GadgetKind::records.size(), std::size_t(2500));
        QCOMPARE(GadgetKind::manyPuts, 3);
        QCOMPARE(watermark(), 2599);
        QCOMPARE(spills(), QStringList()); // the answer's spill file goes with the pull
    }

    // An answer that cannot be kept for reading (no room for its spill file) fails the pull
    // with a message that says so; nothing is merged and the watermark stays.
    void answerThatCannotBeKeptFailsThePull() {
        setWatermark(10);
        FakeSyncRoutes::put(*_server, kKind, serverGadget("s", "Server", 100));
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
        QFile blocking(folder); // a file where the folder should be
        QVERIFY(blocking.open(QIODevice::WriteOnly));
        blocking.close();
        const SyncOutcome outcome = sync();
        QVERIFY(!outcome.pullOk);
        QCOMPARE(outcome.errors.size(), 1);
        QVERIFY2(outcome.errors.first().startsWith("Gadget PULL error: The server's answer could not be kept"),
                 qPrintable(outcome.errors.first()));
        QVERIFY(GadgetKind::records.empty());
        QCOMPARE(watermark(), 10);
        QVERIFY(QFile::remove(folder));
    }

    // An answer that cannot be read fails the pull with a message that says why; nothing is
    // merged and the watermark stays.
    void unreadableAnswersSayWhy_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QByteArray record = R"({"uuid": "s", "name": "S", "updated_at": 100})";
        QTest::newRow("empty") << QByteArray("  ") << "The server sent an empty answer";
        QTest::newRow("cut off") << QByteArray(R"({"data": [)" + record + R"(, {"uuid": "t", "na)")
                                 << "The server's answer ends before it is complete";
        QTest::newRow("a list") << QByteArray("[" + record + "]") << "The server's answer is not a JSON object";
        QTest::newRow("data null") << QByteArray(R"({"data": null})") << "\"data\": expected a list, got nothing";
        QTest::newRow("no data") << QByteArray(R"({"status": true})") << "\"data\": expected a list, got nothing";
        QTest::newRow("trailing text") << QByteArray(R"({"data": []} and more)") << "The server's answer is not JSON";
        QTest::newRow("record not JSON") << QByteArray(R"({"data": [tru]})") << "a record of the answer is not JSON";
    }
    void unreadableAnswersSayWhy() {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        setWatermark(10);
        _server->addRoute("GET", "/branches-changed",
                          [body](const FakeRequest&) { return FakeResponse::bytes(body, 200, "application/json"); });
        const SyncOutcome outcome = sync();
        QVERIFY(!outcome.pullOk);
        QCOMPARE(outcome.errors, QStringList{"Gadget PULL error: " + message});
        QVERIFY(GadgetKind::records.empty());
        QCOMPARE(watermark(), 10);
        QCOMPARE(spills(), QStringList());
    }

    // A record whose updated_at is no time is skipped like one that does not decode, though the
    // kind's reader takes the time of reading for it: that time is never stored nor kept as
    // the watermark, so a later change whose server time is earlier still comes.
    void recordWithoutAServerTimeIsSkippedAndTheWatermarkStays() {
        const qint64 t = data::nowMillis() - kDay;
        FakeSyncRoutes::put(*_server, kKind, serverGadget("g1", "Good", t));
        QVERIFY(sync().ok());
        FakeSyncRoutes::putRaw(*_server, kKind,
                               Json{{"uuid", "garbled"}, {"name", "Garbled"}, {"updated_at", "garbage"}, {"deleted", false}},
                               t + 50);
        SyncOutcome outcome = sync();
        QVERIFY(!outcome.pullOk);
        QCOMPARE(outcome.errors.size(), 1);
        QVERIFY2(outcome.errors.first().startsWith("Gadget PULL error: ") && outcome.errors.first().contains("updated_at"),
                 qPrintable(outcome.errors.first()));
        QCOMPARE(local("garbled").uuid, QString());
        QCOMPARE(watermark(), t);

        FakeSyncRoutes::put(*_server, kKind, serverGadget("g2", "Later change", t + 100));
        QVERIFY(!sync().pullOk);   // the garbled record is still there
        QCOMPARE(local("g2").name, QString("Later change"));
        QCOMPARE(watermark(), t);
        const qint64 since = t - data::kPullLookBackMs;
        QCOMPARE(sinceAsked(), (QList<qint64>{0, since, since}));
    }

    void pullFailuresMergeNothingAndKeepTheWatermark_data() {
        QTest::addColumn<FakeFault>("fault");
        FakeFault status;
        status.status = 503;
        FakeFault malformed;
        malformed.malformedBody = true;
        FakeFault dropped;
        dropped.dropConnection = true;
        QTest::newRow("error status") << status;
        QTest::newRow("malformed body") << malformed;
        QTest::newRow("dropped connection") << dropped;
    }
    void pullFailuresMergeNothingAndKeepTheWatermark() {
        QFETCH(FakeFault, fault);
        setWatermark(10);
        FakeSyncRoutes::put(*_server, kKind, serverGadget("s", "Server", 100));
        _server->setFault("GET", "/branches-changed", fault);
        const SyncOutcome outcome = sync();
        QVERIFY(!outcome.pullOk);
        QVERIFY(outcome.errors.first().startsWith("Gadget PULL error: "));
        QVERIFY(GadgetKind::records.empty());
        QCOMPARE(watermark(), 10);
    }

    // A redirect to another server is not followed: that server sees no request (no token, no
    // record), the run fails, and neither the record nor the watermark counts as synced.
    void redirectToAnotherServerFailsTheRun_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        for (const QByteArray method : {QByteArray("POST"), QByteArray("GET")})
            for (const int status : {302, 307}) QTest::addRow("%s %d", method.constData(), status) << method << status;
    }
    void redirectToAnotherServerFailsTheRun() {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        FakeServer other;
        FakeSyncRoutes::install(other);
        QVERIFY(other.listen());
        _secure->secureStorage().values().insert("token", "7|secret");
        addLocal("a", "A", 1);
        const QString path = method == "POST" ? "/branches-upsert" : "/branches-changed";
        QUrl to = other.baseUrl();
        to.setPath(path);
        _server->setFault(method, path, FakeFault{.status = status, .location = to.toEncoded()});
        const SyncOutcome outcome = sync();
        QVERIFY(!outcome.ok());
        QVERIFY(other.requests().isEmpty());
        QVERIFY2(outcome.errors.first().contains("The server redirected to another address"),
                 qPrintable(outcome.errors.first()));
        if (method == "POST") {
            QCOMPARE(outcome.pushFailed, 1);
            QVERIFY(!local("a").synced);
        } else {
            QVERIFY(!outcome.pullOk);
            QVERIFY(!watermark());
        }
    }

    void storeFailureDuringMergeStoresNothingOfThePull() {
        FakeSyncRoutes::put(*_server, kKind, serverGadget("m1", "One", 100));
        FakeSyncRoutes::put(*_server, kKind, serverGadget("m2", "Two", 200));
        GadgetKind::failPutsAfter = 0;
        const SyncOutcome outcome = sync();
        QVERIFY(!outcome.pullOk);
        QVERIFY(outcome.errors.first().contains("disk full"));
        QVERIFY(GadgetKind::records.empty());
        QVERIFY(!watermark());
        GadgetKind::failPutsAfter = -1; // the next pull asks again from the same point
        QVERIFY(sync().ok());
        QCOMPARE(GadgetKind::records.size(), std::size_t(2));
        QCOMPARE(watermark(), 200);
    }

    void sameUuidTwiceInOneAnswerGivesOneRecord() {
        FakeSyncRoutes::putRaw(*_server, kKind, serverGadget("twice", "Old", 100), 100);
        FakeSyncRoutes::putRaw(*_server, kKind, serverGadget("twice", "New", 150), 150);
        QVERIFY(sync().ok());
        QCOMPARE(GadgetKind::records.size(), std::size_t(1));
        QCOMPARE(local("twice").name, QString("New"));
    }

    // The session or the store changes while a request is out (a logout, a login, a restore):
    // the run stops, writes nothing of the answer and sends nothing more (a push has up to six
    // requests out at once: those sent with the first may still arrive, none after them).
    void changeWhileARequestIsOutStopsTheRun_data() {
        QTest::addColumn<QString>("during"); // the request that is out: "push" or "pull"
        QTest::addColumn<QString>("change");
        for (const char* during : {"push", "pull"}) {
            QTest::addRow("%s, token saved", during) << during << "token";
            QTest::addRow("%s, session cleared", during) << during << "clear";
            QTest::addRow("%s, run cancelled", during) << during << "cancel";
        }
    }
    void changeWhileARequestIsOutStopsTheRun() {
        QFETCH(QString, during);
        QFETCH(QString, change);
        setWatermark(10);
        FakeSyncRoutes::put(*_server, kKind, serverGadget("s", "Server", 100));
        if (during == "push")
            for (int i = 1; i <= 9; ++i) addLocal(QStringLiteral("p%1").arg(i), QStringLiteral("Local %1").arg(i), i);
        const auto change_ = [change] {
            if (change == "token") awaitTask(SecureStorage::saveToken("next-user"));
            else if (change == "clear") awaitTask(SecureStorage::clear());
            else SyncActivity::instance().cancelAll();
        };
        // The change happens while the server holds its answer.
        FakeFault slow;
        slow.delayMs = 50;
        if (during == "push") _server->setFault("POST", "/branches-upsert", slow);
        else _server->setFault("GET", "/branches-changed", slow);
        bool changed = false;
        connect(_server.get(), &FakeServer::requestReceived, this, [&](const FakeRequest& r) {
            if (changed || (r.method == "GET") != (during == "pull")) return;
            changed = true;
            change_();
        });

        const SyncOutcome outcome = sync();
        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.errors.last().contains("stopped"), qPrintable(outcome.errors.join('\n')));
        // The pull's request, then, in a push, the six sent together.
        QVERIFY2(_server->requests().size() <= (during == "push" ? 7 : 1), qPrintable(QString::number(_server->requests().size())));
        QCOMPARE(watermark(), during == "push" ? 100 : 10); // a push stopped after a clean pull
        if (during == "push") {
            QVERIFY(!local("p1").synced && !local("p1").serverId);
            for (int i = 2; i <= 9; ++i) QVERIFY(!local(QStringLiteral("p%1").arg(i)).synced);
        } else {
            QVERIFY(local("s").uuid.isEmpty()); // nothing merged
            QCOMPARE(spills(), QStringList());
        }
        QCOMPARE(SyncActivity::instance().running(), 0);
    }

    void closedStoreFailsTheWholeRunBeforeAnyRequest() {
        ObjectBoxStore::close();
        GadgetKind::storeClosed = true;
        bool threw = false;
        try {
            sync();
        } catch (const std::exception& e) {
            threw = QString(e.what()).contains("ObjectBoxStore not initialized");
        }
        QVERIFY(threw);
        QVERIFY(_server->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSyncEngine)
#include "tst_sync_engine.moc"
