// Customers on the real store and the fake server: the strict reader, the search inside the
// store query (name ignoring case OR phone respecting case), the fields a local write keeps,
// the push body, the console lines and a refused server record.
#include <QtTest>

#include "core/api/api_client.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "features/customers/customer_provider.h"
#include "features/customers/customer_sync_service_mobile.h"
#include "support/await_task.h"
#include "support/kind_test_support.h"
#include "support/fake_secure_storage.h"
#include "support/test_environment.h"
#include "app/core/data/kind_checks.h"

using jsonio::Json;
using testsupport::awaitTask;
using testsupport::FakeSyncRoutes;

namespace {

// The record the tests start from. Its keys stand in the order toJson() writes them: the writer
// test compares whole dumps and the push test compares key lists, so moving a key here breaks
// both.
const Json kValid = Json::parse(R"({"id": 7, "uuid": "c-1", "shop_id": 2, "name": "Asha Stores", "phone": "98450 11111",
    "email": "asha@example.in", "updated_at": 1700000000000, "deleted": false, "device_id": "tablet"})");

// Writes straight to the kind, not through the repository, so that the test itself picks updatedAt
// and with it the customer's place in the list.
void storeCustomer(const QString& uuid, const QString& name, const QString& phone, qint64 updatedAt) {
    CustomerEntity e;
    e.uuid = uuid;
    e.name = name;
    e.phone = phone;
    e.updatedAt = updatedAt;
    e.synced = true;
    CustomerKind::put(e);
}

} // namespace

class TestCustomerData : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _plugins;
    std::unique_ptr<testsupport::FakeServer> _server; // a new one for every test
    CustomerRepository _repository;

private slots:
    void initTestCase() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        _plugins = std::make_unique<testsupport::FakePluginRegistry>();
        awaitTask(ObjectBoxStore::init());
    }
    void init() {
        state::Preferences::clear();
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        _server = std::make_unique<testsupport::FakeServer>();
        // The address is read after listen() has succeeded, and the client is told it before every
        // test because each test has its own server. A failed check here skips the test.
        QVERIFY(_server->listen());
        ApiClient::instance().setBaseUrl(_server->baseUrl());
    }
    void cleanup() { _server.reset(); }
    void cleanupTestCase() { state::ProviderContainer::root().clear(); }

    void reader_data() {
        // Each row lays its JSON over kValid, drops the listed keys and names the values expected
        // from the reader, or "fail" where the record must be refused.
        testsupport::addReaderColumns();
        QTest::newRow("all keys") << "{}" << QStringList{} << kValid.dump().c_str();
        QTest::newRow("no id, shop, e-mail or device") << R"({"id": null, "email": null})" << QStringList{"shop_id", "device_id"}
                                                       << R"({"id": null, "shop_id": null, "email": null, "device_id": null})";
        QTest::newRow("deleted absent") << "{}" << QStringList{"deleted"} << R"({"deleted": false})";
        // A time given as text becomes milliseconds since 1970, and digits beyond the third are
        // cut, not rounded: 5.6789 seconds end in 5678, not 5679.
        QTest::newRow("time with zone") << R"({"updated_at": "2024-01-02T03:04:05.6789Z"})" << QStringList{}
                                        << R"({"updated_at": 1704164645678})";
        QTest::newRow("id as text") << R"({"id": "7"})" << QStringList{} << "fail";
        QTest::newRow("shop id as real") << R"({"shop_id": 2.5})" << QStringList{} << "fail";
        QTest::newRow("phone null") << R"({"phone": null})" << QStringList{} << "fail";
        QTest::newRow("phone absent") << "{}" << QStringList{"phone"} << "fail";
        QTest::newRow("name as number") << R"({"name": 5})" << QStringList{} << "fail";
        QTest::newRow("uuid absent") << "{}" << QStringList{"uuid"} << "fail";
        QTest::newRow("deleted 1") << R"({"deleted": 1})" << QStringList{} << "fail";
        QTest::newRow("deleted as text") << R"({"deleted": "true"})" << QStringList{} << "fail";
        QTest::newRow("time as real") << R"({"updated_at": 1700000000000.5})" << QStringList{} << "fail";
        // Text is read as a time in the date form above, but a plain number written as text is not
        // converted.
        QTest::newRow("time as digits") << R"({"updated_at": "1700000000000"})" << QStringList{} << "fail";
        QTest::newRow("time absent") << "{}" << QStringList{"updated_at"} << "fail";
        QTest::newRow("e-mail as number") << R"({"email": 1})" << QStringList{} << "fail";
        QTest::newRow("device as number") << R"({"device_id": 1})" << QStringList{} << "fail";
    }
    void reader() { testsupport::verifyReaderRow<Customer>(kValid); }

    void writerKeepsKeyOrderAndTravelsAsVariant() {
        const Customer c = Customer::fromJson(kValid);
        QCOMPARE(c.toJson().dump(), kValid.dump());
        QCOMPARE(QVariant::fromValue(c).value<Customer>(), c);
    }

    void search_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        // Customers come newest first: c (3), b (2), a (1). No name or phone holds three blanks in
        // a row, so a blank search has to count as no search to list them all.
        QTest::newRow("blank lists all") << "   " << QStringList{"trade winds", "Mehta & Sons", "ABC Traders"};
        // "abc" finds "ABC Traders" by its name and "Mehta & Sons" by the phone "EXT-abc"; "ABC"
        // in the next row misses that phone.
        QTest::newRow("name ignores case, phone respects it") << "abc" << QStringList{"Mehta & Sons", "ABC Traders"};
        QTest::newRow("capitals miss the phone") << "ABC" << QStringList{"ABC Traders"};
        QTest::newRow("phone digits") << "98450" << QStringList{"trade winds", "ABC Traders"};
        // A trimmed "tr" would also find "trade winds"; with its blank kept, the text fits only
        // "ABC Traders".
        QTest::newRow("leading blank kept") << " tr" << QStringList{"ABC Traders"};
        QTest::newRow("nothing") << "salt" << QStringList{};
    }
    void search() {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        storeCustomer("a", "ABC Traders", "9845011111", 1);
        storeCustomer("b", "Mehta & Sons", "EXT-abc", 2);
        storeCustomer("c", "trade winds", "7022098450", 3);
        storeCustomer("d", "ABC Deleted", "98450", 4);
        // This is the newest record, and its name or phone fits "abc", "ABC" and "98450". Were the
        // deleted mark ignored, it would head those lists and the blank one.
        CustomerEntity deleted = *CustomerKind::findByUuid("d");
        deleted.deleted = true;
        CustomerKind::put(deleted);
        QStringList names;
        for (const Customer& c : awaitTask(_repository.loadCustomers(search)).items) names << c.name;
        QCOMPARE(names, found);
    }

    void localWritesKeepTheStoredShopAndServerId() {
        Customer c = Customer::fromJson(kValid);
        // createLocal() has to make a uuid itself, drop the server id 7 and replace the device
        // "tablet" with this device's name, while shop 2 is kept.
        c.uuid.clear();
        _repository.createLocal(c);
        const Customer created = awaitTask(_repository.loadCustomers(QString())).items.first();
        QVERIFY(!QUuid::fromString(created.uuid).isNull());
        QVERIFY(!created.id);
        QCOMPARE(created.shopId, 2);
        QCOMPARE(created.deviceId, QString("unknown-device"));

        // Plays the part of a finished push in which the server gave id 31. The copy in created
        // was read before that, so the edit below brings no server id and a different shop, 9; the
        // update must keep 31 and 2 from the store.
        CustomerEntity e = *CustomerKind::findByUuid(created.uuid);
        e.serverId = 31;
        e.synced = true;
        CustomerKind::put(e);
        Customer edited = created;
        edited.shopId = 9;
        edited.name = "Asha";
        edited.email.reset();
        _repository.updateLocal(edited);
        e = *CustomerKind::findByUuid(created.uuid);
        QCOMPARE(e.shopId, 2);
        QCOMPARE(e.serverId, 31);
        QCOMPARE(e.name, QString("Asha"));
        QVERIFY(!e.email);
        QVERIFY(!e.synced);
    }

    void pushSendsTheStoredRecordInKeyOrder() {
        Customer c = Customer::fromJson(kValid);
        // Without an id the body must still hold the key, with null as its value, or the key lists
        // compared below would differ.
        c.id.reset();
        _repository.createLocal(c);
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's argument in two.
        QVERIFY((kindchecks::syncOnce<CustomerSyncServiceImpl, CustomerService>().ok()));
        const Json body = _server->requestsTo("POST", "/customers-upsert").first().json();
        QCOMPARE(testsupport::keysOf(body), testsupport::keysOf(kValid));
        QCOMPARE(body["id"], nullptr);
        QCOMPARE(body["deleted"], false);
        QCOMPARE(body["device_id"], "unknown-device");
        // The push writes the id given by the server back to the local record. It is compared with
        // the fake server's own copy, because the number is the server's choice.
        QCOMPARE(CustomerKind::findByUuid("c-1")->serverId,
                 FakeSyncRoutes::find(*_server, "customers", "c-1")["id"].get<qint64>());
    }

    void failedPushLogsTheErrorAlone() {
        _repository.createLocal(Customer::fromJson(kValid));
        kindchecks::verifyPushFailureLine<CustomerKind, CustomerSyncServiceImpl, CustomerService>(*_server);
    }

    void refusedServerCustomerHoldsBackNoOther() {
        Json refused = kValid;
        // The reader refuses a null phone. The valid record must be stored all the same, and with
        // the server's device "tablet", not this device's name as a local write would have it.
        refused["uuid"] = "c-null-phone";
        refused["phone"] = nullptr;
        kindchecks::verifyRefusedRecordSkipped<CustomerKind>(*_server, kValid, refused);
        QCOMPARE(CustomerKind::findByUuid("c-1")->deviceId, QString("tablet"));
        QVERIFY(!CustomerKind::findByUuid("c-null-phone"));
    }
};

QTEST_MAIN(TestCustomerData)
#include "tst_customer_data.moc"
