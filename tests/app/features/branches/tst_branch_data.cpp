// Branches on the real store and the fake server: the reader ("status" true or 1, "shop_id"
// 0 when absent, "deleted" a boolean only), the search by name alone, the fields a local
// write keeps, the push body, the console lines, a refused server record and deletion
// through the controller.
#include <QtTest>

#include "core/api/api_client.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "features/branches/branch_provider.h"
#include "features/branches/branch_sync_service_mobile.h"
#include "support/await_task.h"
#include "support/kind_test_support.h"
#include "support/fake_secure_storage.h"
#include "support/test_environment.h"
#include "app/core/data/kind_checks.h"

using jsonio::Json;
using testsupport::awaitTask;
using testsupport::FakeSyncRoutes;

namespace {

// The reader rows start from this record and change it. Its key order matters too: the writer test
// compares the dumped text, and the push test compares the keys of the body with these.
const Json kValid = Json::parse(R"({"id": 3, "uuid": "b-1", "shop_id": 2, "name": "North", "address": "MG Road",
    "phone": "0821 400", "status": true, "updated_at": 1700000000000, "deleted": false, "device_id": "tablet"})");

// Puts a row straight into the store, past the repository, already marked as synced, so it adds
// nothing to the unsynced count. The updatedAt given here decides its place in the list.
void storeBranch(const QString& uuid, const QString& name, const QString& phone, qint64 updatedAt) {
    BranchEntity e;
    e.uuid = uuid;
    e.name = name;
    e.phone = phone;
    e.updatedAt = updatedAt;
    e.synced = true;
    BranchKind::put(e);
}

} // namespace

class TestBranchData : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _plugins;
    std::unique_ptr<testsupport::FakeServer> _server; // a new one for every test
    BranchRepository _repository;

private slots:
    // The environment and the fake plugins are in place before the store opens. They last for the
    // whole run, while init() empties the store for each test.
    void initTestCase() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        _plugins = std::make_unique<testsupport::FakePluginRegistry>();
        awaitTask(ObjectBoxStore::init());
    }
    void init() {
        state::Preferences::clear();
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        // listen() comes before baseUrl() is read, so ApiClient is pointed at a server that
        // already takes requests.
        _server = std::make_unique<testsupport::FakeServer>();
        QVERIFY(_server->listen());
        ApiClient::instance().setBaseUrl(_server->baseUrl());
    }
    void cleanup() { _server.reset(); }
    void cleanupTestCase() { state::ProviderContainer::root().clear(); }

    // A row gives the changes to make to kValid, the keys to take out of it, and then either the
    // fields expected or "fail".
    void reader_data() {
        testsupport::addReaderColumns();
        QTest::newRow("all keys") << "{}" << QStringList{} << kValid.dump().c_str();
        QTest::newRow("status 1") << R"({"status": 1})" << QStringList{} << R"({"status": true})";
        // Only true and the number 1 make a branch active in these rows. The text "1", 0 and an
        // absent key give false and do not make the reader fail.
        QTest::newRow("status as text") << R"({"status": "1"})" << QStringList{} << R"({"status": false})";
        QTest::newRow("status 0") << R"({"status": 0})" << QStringList{} << R"({"status": false})";
        QTest::newRow("status absent") << "{}" << QStringList{"status"} << R"({"status": false})";
        QTest::newRow("shop null or absent is 0") << R"({"shop_id": null})" << QStringList{} << R"({"shop_id": 0})";
        QTest::newRow("optional texts absent") << "{}" << QStringList{"address", "phone", "device_id", "id"}
                                               << R"({"address": null, "phone": null, "device_id": null, "id": null})";
        // Null is accepted for the shop and becomes 0, but a value of the wrong type is refused
        // and not converted.
        QTest::newRow("shop as text") << R"({"shop_id": "3"})" << QStringList{} << "fail";
        QTest::newRow("deleted 1") << R"({"deleted": 1})" << QStringList{} << "fail";
        // Name and updated_at are required: without them the whole record fails, unlike the
        // optional texts above, which become null.
        QTest::newRow("name absent") << "{}" << QStringList{"name"} << "fail";
        QTest::newRow("time absent") << "{}" << QStringList{"updated_at"} << "fail";
        QTest::newRow("time not a date") << R"({"updated_at": "yesterday"})" << QStringList{} << "fail";
    }
    void reader() { testsupport::verifyReaderRow<Branch>(kValid); }

    void writerKeepsKeyOrderAndTravelsAsVariant() {
        const Branch b = Branch::fromJson(kValid);
        // Comparing the dumped texts checks key order as well as values.
        QCOMPARE(b.toJson().dump(), kValid.dump());
        QCOMPARE(QVariant::fromValue(b).value<Branch>(), b);
    }

    void search_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        // Newest first: the rows are stored with times 1, 2 and 3 and come back as 3, 2, 1. A
        // search of blanks alone filters nothing.
        QTest::newRow("blank") << "  " << QStringList{"north annexe", "Main Market", "North"};
        QTest::newRow("capitals find small letters") << "NORTH" << QStringList{"north annexe", "North"};
        // The leading blank is part of the search, so " market" matches inside "Main Market" but
        // would not match a name that begins with "Market".
        QTest::newRow("leading blank: a later word only") << " market" << QStringList{"Main Market"};
        QTest::newRow("phone is not searched") << "0821" << QStringList{};
    }
    void search() {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        storeBranch("a", "North", "0821 1", 1);
        storeBranch("b", "Main Market", "0821 2", 2);
        storeBranch("c", "north annexe", "0821 3", 3);
        QStringList names;
        for (const Branch& b : awaitTask(_repository.loadBranches(search)).items) names << b.name;
        QCOMPARE(names, found);
    }

    void localWritesKeepTheStoredShopAndSendNoModelId() {
        _repository.createLocal(Branch::fromJson(kValid)); // carries server id 3
        BranchEntity e = *BranchKind::findByUuid("b-1");
        // The model's id 3 is not taken over by a local write, which is why the push body further
        // down has a null id. Shop 2 is kept.
        QVERIFY(!e.serverId);
        QCOMPARE(e.shopId, 2);
        Branch edited = Branch::fromJson(kValid);
        // An update takes the cleared address and the new status from the model but not its shop:
        // 5 is given and the stored 2 stays.
        edited.shopId = 5;
        edited.address.reset();
        edited.status = false;
        _repository.updateLocal(edited);
        e = *BranchKind::findByUuid("b-1");
        QCOMPARE(e.shopId, 2);
        QVERIFY(!e.address);
        QVERIFY(!e.status);

        // The extra parentheses keep the commas between the template arguments from being read as
        // separate arguments of the macro.
        QVERIFY((kindchecks::syncOnce<BranchSyncServiceImpl, BranchService>().ok()));
        const Json body = _server->requestsTo("POST", "/branches-upsert").first().json();
        QCOMPARE(testsupport::keysOf(body), testsupport::keysOf(kValid));
        QCOMPARE(body["id"], nullptr);
        QCOMPARE(body["shop_id"], 2);
    }

    void failedPushLogsTheErrorAlone() {
        // The new local branch is still unsynced, which gives the sync something to push and so
        // something to fail on.
        _repository.createLocal(Branch::fromJson(kValid));
        kindchecks::verifyPushFailureLine<BranchKind, BranchSyncServiceImpl, BranchService>(*_server);
    }

    void refusedServerBranchHoldsBackNoOther() {
        Json refused = kValid;
        refused["uuid"] = "b-deleted-one";
        // The reader refuses a number for "deleted", so this record fails while kValid, which
        // comes from the same server, must still be stored.
        refused["deleted"] = 1;
        kindchecks::verifyRefusedRecordSkipped<BranchKind>(*_server, kValid, refused);
        // A server id does arrive by way of a pull, unlike in a local create, where the model's id
        // is left out.
        QCOMPARE(BranchKind::findByUuid("b-1")->serverId, 3);
    }

    void controllerDeletesTheWholeBranch() {
        storeBranch("a", "North", "1", 1);
        QObject watcher;
        auto controller = state::ProviderContainer::root().watch(branchProvider, &watcher);
        // The row was put into the store behind the controller's back, so the list has to be
        // loaded again before it shows.
        awaitTask(controller->refresh());
        QCOMPARE(controller->state().value().items.size(), 1);
        const Branch north = controller->state().value().items.first();
        awaitTask(controller->deleteBranch(north));
        QVERIFY(controller->state().value().items.isEmpty());
        QVERIFY(BranchKind::findByUuid("a")->deleted);
        // storeBranch marked the row as synced, so the one unsynced change is the deletion itself,
        // still waiting to be pushed.
        QCOMPARE(controller->unsyncedCount(), 1);
    }
};

QTEST_MAIN(TestBranchData)
#include "tst_branch_data.moc"
