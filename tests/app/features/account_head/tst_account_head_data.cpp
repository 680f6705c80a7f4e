// Account heads on the real store and the fake server: the reader ("status" and "deleted"
// true or 1, "shop_id" 0 and "type" "" when absent), the search by name alone, the fields a
// local write keeps, the push body, the console lines, a refused server record and deletion
// through the controller.
#include <QtTest>

#include "core/api/api_client.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "features/account_head/account_head_provider.h"
#include "features/account_head/account_head_sync_service_mobile.h"
#include "support/await_task.h"
#include "support/kind_test_support.h"
#include "support/fake_secure_storage.h"
#include "support/test_environment.h"
#include "app/core/data/kind_checks.h"

using jsonio::Json;
using testsupport::awaitTask;
using testsupport::FakeSyncRoutes;

namespace {

// Checks account heads from server JSON to the local store and back. This valid record is the
// base: the reader rows change or drop its keys, the write tests create from it, and the pushed
// body is held against its keys. Every test starts with cleared preferences, an emptied store and
// its own fake server. Records get in either straight through the entity, or through the
// repository, the sync or the controller when that path is what is being tested.
const Json kValid = Json::parse(R"({"id": 6, "uuid": "h-1", "shop_id": 2, "name": "Rent", "type": "expense",
    "status": true, "updated_at": 1700000000000, "deleted": false, "device_id": "tablet"})");

// Every head gets the type "income", so a search that also looked at types would find them all for
// that word. The time given decides a head's place in the loaded list.
void storeHead(const QString& uuid, const QString& name, qint64 updatedAt) {
    AccountHeadEntity e;
    e.uuid = uuid;
    e.name = name;
    e.type = "income";
    e.updatedAt = updatedAt;
    e.synced = true;
    AccountHeadKind::put(e);
}

} // namespace

class TestAccountHeadData : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _plugins;
    std::unique_ptr<testsupport::FakeServer> _server; // a new one for every test
    AccountHeadRepository _repository;

private slots:
    // The test environment and the fake plugins are set up before the store is opened, and the
    // store stays for the whole class; init() only empties it between tests.
    void initTestCase() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        _plugins = std::make_unique<testsupport::FakePluginRegistry>();
        awaitTask(ObjectBoxStore::init());
    }
    void init() {
        state::Preferences::clear();
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        _server = std::make_unique<testsupport::FakeServer>();
        QVERIFY(_server->listen());
        // The address is handed to the client again for each test, because each test has its own
        // server and listen() must have succeeded first.
        ApiClient::instance().setBaseUrl(_server->baseUrl());
    }
    void cleanup() { _server.reset(); }
    void cleanupTestCase() { state::ProviderContainer::root().clear(); }

    void reader_data() {
        // A row gives changes to the valid record, the keys taken out of it, and the outcome: the
        // values expected under the keys named, or "fail" when the record must be refused.
        testsupport::addReaderColumns();
        QTest::newRow("all keys") << "{}" << QStringList{} << kValid.dump().c_str();
        QTest::newRow("status 1") << R"({"status": 1})" << QStringList{} << R"({"status": true})";
        // Text is not converted: "true" reads as false here, as does "1" for the deleted mark
        // below, while the number 1 counts as true.
        QTest::newRow("status as text") << R"({"status": "true"})" << QStringList{} << R"({"status": false})";
        QTest::newRow("status absent") << "{}" << QStringList{"status"} << R"({"status": false})";
        QTest::newRow("deleted 1") << R"({"deleted": 1})" << QStringList{} << R"({"deleted": true})";
        QTest::newRow("deleted as text") << R"({"deleted": "1"})" << QStringList{} << R"({"deleted": false})";
        QTest::newRow("shop and type null") << R"({"shop_id": null, "type": null})" << QStringList{}
                                            << R"({"shop_id": 0, "type": ""})";
        QTest::newRow("other type kept") << R"({"type": "capital"})" << QStringList{} << R"({"type": "capital"})";
        // A null type becomes empty text, but a value of the wrong kind refuses the record instead
        // of being turned into "5".
        QTest::newRow("type as number") << R"({"type": 5})" << QStringList{} << "fail";
        QTest::newRow("name null") << R"({"name": null})" << QStringList{} << "fail";
        QTest::newRow("time absent") << "{}" << QStringList{"updated_at"} << "fail";
        // The fraction is not cut off to 1; the record is refused.
        QTest::newRow("time with a fraction") << R"({"updated_at": 1.5})" << QStringList{} << "fail";
    }
    void reader() { testsupport::verifyReaderRow<AccountHead>(kValid); }

    void writerKeepsKeyOrderAndTravelsAsVariant() {
        const AccountHead h = AccountHead::fromJson(kValid);
        // The dumped texts are compared rather than the values, so that a changed order of keys
        // shows.
        QCOMPARE(h.toJson().dump(), kValid.dump());
        QCOMPARE(QVariant::fromValue(h).value<AccountHead>(), h);
    }

    void search_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        // Names come newest first: the update times 3, 2 and 1 belong to "Shop Rent", "Salary" and
        // "rent deposit". Three blanks match no name, so finding everything shows that a blank
        // search sets no filter.
        QTest::newRow("blank") << "   " << QStringList{"Shop Rent", "Salary", "rent deposit"};
        QTest::newRow("capitals find small letters") << "RENT" << QStringList{"Shop Rent", "rent deposit"};
        // The blank is part of what is looked for: "Shop Rent" holds " rent", while "rent deposit"
        // begins with the word and has no blank before it.
        QTest::newRow("leading blank") << " rent" << QStringList{"Shop Rent"};
        QTest::newRow("type is not searched") << "income" << QStringList{};
    }
    void search() {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        storeHead("a", "rent deposit", 1);
        storeHead("b", "Salary", 2);
        storeHead("c", "Shop Rent", 3);
        QStringList names;
        for (const AccountHead& h : awaitTask(_repository.loadAccountHeads(search)).items) names << h.name;
        QCOMPARE(names, found);
    }

    void localWritesKeepTheStoredShop() {
        _repository.createLocal(AccountHead::fromJson(kValid));
        AccountHead edited = AccountHead::fromJson(kValid);
        // The edit arrives with shop 0 while the store holds 2. The update must take over type and
        // status but leave the shop alone, and the later push must send the stored 2.
        edited.shopId = 0;
        edited.type = "asset";
        edited.status = false;
        _repository.updateLocal(edited);
        const AccountHeadEntity e = *AccountHeadKind::findByUuid("h-1");
        QCOMPARE(e.shopId, 2);
        // The JSON carries id 6, yet a head created locally has no server id.
        QVERIFY(!e.serverId);
        QCOMPARE(e.type, QString("asset"));
        QVERIFY(!e.status);

        // The second pair of parentheses is needed: without it the macro would split its argument
        // at the comma between the template arguments.
        QVERIFY((kindchecks::syncOnce<AccountHeadSyncServiceImpl, AccountHeadService>().ok()));
        const Json body = _server->requestsTo("POST", "/account-heads-upsert").first().json();
        QCOMPARE(testsupport::keysOf(body), testsupport::keysOf(kValid));
        QCOMPARE(body["type"], "asset");
        QCOMPARE(body["shop_id"], 2);
    }

    void failedPushLogsTheErrorAlone() {
        _repository.createLocal(AccountHead::fromJson(kValid));
        kindchecks::verifyPushFailureLine<AccountHeadKind, AccountHeadSyncServiceImpl, AccountHeadService>(*_server);
    }

    void refusedServerHeadHoldsBackNoOther() {
        Json refused = kValid;
        // The copy gets its own uuid, so the two records cannot be taken for one, and loses its
        // name, which the reader requires. The valid head must still arrive.
        refused["uuid"] = "h-no-name";
        refused.erase("name");
        kindchecks::verifyRefusedRecordSkipped<AccountHeadKind>(*_server, kValid, refused);
        QCOMPARE(AccountHeadKind::findByUuid("h-1")->type, QString("expense"));
    }

    void controllerDeletesTheWholeHead() {
        storeHead("a", "Rent", 1);
        QObject watcher;
        auto controller = state::ProviderContainer::root().watch(accountHeadProvider, &watcher);
        // The head was put straight into the store, so the list is loaded before first() is
        // called, which needs a list that is not empty.
        awaitTask(controller->refresh());
        const AccountHead rent = controller->state().value().items.first();
        awaitTask(controller->deleteAccountHead(rent));
        QVERIFY(controller->state().value().items.isEmpty());
        // The head leaves the controller's list, but its record stays in the store with the
        // deleted mark.
        QVERIFY(AccountHeadKind::findByUuid("a")->deleted);
    }
};

QTEST_MAIN(TestAccountHeadData)
#include "tst_account_head_data.moc"
