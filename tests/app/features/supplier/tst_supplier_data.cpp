// Suppliers on the real store and the fake server: the strict reader (a "status" boolean only,
// true when absent), the search (name ignoring case OR phone respecting case, inactive ones
// included), the fields a local write keeps, the push body, the console lines and a refused
// server record.
#include <QtTest>

#include "core/api/api_client.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "features/supplier/supplier_provider.h"
#include "features/supplier/supplier_sync_service_mobile.h"
#include "support/await_task.h"
#include "support/kind_test_support.h"
#include "support/fake_secure_storage.h"
#include "support/test_environment.h"
#include "app/core/data/kind_checks.h"

using jsonio::Json;
using testsupport::awaitTask;
using testsupport::FakeSyncRoutes;

namespace {

// The base record for the reader, writer, push and pull tests. Its key order matters, because the
// writer test compares whole dumps. Its status is false, the opposite of the reader's default, so
// a status that was lost on the way shows up as true.
const Json kValid = Json::parse(R"({"id": 4, "uuid": "s-1", "shop_id": 2, "name": "Kaveri Wholesale", "phone": "080 2222",
    "email": "sales@kaveri.in", "address": "Market Road", "status": false, "updated_at": 1700000000000,
    "deleted": false, "device_id": "tablet"})");

// Puts a record straight into the store, past the repository, so that the caller decides updatedAt
// and the record counts as already synced.
void storeSupplier(const QString& uuid, const QString& name, std::optional<QString> phone, bool active, qint64 updatedAt) {
    SupplierEntity e;
    e.uuid = uuid;
    e.name = name;
    e.phone = phone;
    e.status = active;
    e.updatedAt = updatedAt;
    e.synced = true;
    SupplierKind::put(e);
}

} // namespace

class TestSupplierData : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _plugins;
    std::unique_ptr<testsupport::FakeServer> _server; // a new one for every test
    SupplierRepository _repository;

private slots:
    void initTestCase() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        _plugins = std::make_unique<testsupport::FakePluginRegistry>();
        awaitTask(ObjectBoxStore::init());
    }
    // Each test starts with empty preferences, an empty store and its own server. ApiClient is one
    // shared instance, so it has to be pointed at the new server every time; the address from the
    // test before belongs to a server that cleanup() has destroyed. The server listens before its
    // base URL is read.
    void init() {
        state::Preferences::clear();
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        _server = std::make_unique<testsupport::FakeServer>();
        QVERIFY(_server->listen());
        ApiClient::instance().setBaseUrl(_server->baseUrl());
    }
    void cleanup() { _server.reset(); }
    void cleanupTestCase() { state::ProviderContainer::root().clear(); }

    // Each row gives changes to lay over kValid, keys to take out of it, and the outcome: either
    // the fields to expect or "fail" for a record the reader must refuse.
    void reader_data() {
        testsupport::addReaderColumns();
        QTest::newRow("all keys") << "{}" << QStringList{} << kValid.dump().c_str();
        QTest::newRow("optional texts null") << R"({"phone": null, "email": null, "address": null})" << QStringList{}
                                             << R"({"phone": null, "email": null, "address": null})";
        // kValid says false, so once the key is taken out a true can only come from the reader's
        // default. The next row expects the same for an explicit null.
        QTest::newRow("status absent is active") << "{}" << QStringList{"status"} << R"({"status": true})";
        QTest::newRow("status null is active") << R"({"status": null})" << QStringList{} << R"({"status": true})";
        // Numbers are refused, not converted: neither 1 nor 0 passes for a boolean, and the text
        // "1" does not either.
        QTest::newRow("status 1") << R"({"status": 1})" << QStringList{} << "fail";
        QTest::newRow("status 0") << R"({"status": 0})" << QStringList{} << "fail";
        QTest::newRow("status as text") << R"({"status": "1"})" << QStringList{} << "fail";
        QTest::newRow("deleted 1") << R"({"deleted": 1})" << QStringList{} << "fail";
        QTest::newRow("phone as number") << R"({"phone": 802222})" << QStringList{} << "fail";
        QTest::newRow("name absent") << "{}" << QStringList{"name"} << "fail";
        QTest::newRow("id as text") << R"({"id": "4"})" << QStringList{} << "fail";
    }
    void reader() { testsupport::verifyReaderRow<Supplier>(kValid); }

    void writerKeepsKeyOrderAndTravelsAsVariant() {
        const Supplier s = Supplier::fromJson(kValid);
        // Comparing the dumps checks the order of the keys as well as their values, which a
        // comparison of the parsed objects might not.
        QCOMPARE(s.toJson().dump(), kValid.dump());
        QCOMPARE(QVariant::fromValue(s).value<Supplier>(), s);
    }

    void search_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        // A single blank counts as no search. The expected order is newest first: search() stores
        // Nandi with updatedAt 3, Kaveri with 2 and Mysore with 1.
        QTest::newRow("blank lists active and inactive") << " " << QStringList{"Nandi Dairy", "Kaveri Wholesale", "Mysore Agencies"};
        QTest::newRow("name ignoring case") << "KAVERI" << QStringList{"Kaveri Wholesale"};
        // "0802" is found inside "0802 555". Kaveri has no phone, and a missing phone must not
        // match, so Mysore is the only hit.
        QTest::newRow("phone digits, never a missing phone") << "0802" << QStringList{"Mysore Agencies"};
        QTest::newRow("inactive found") << "dairy" << QStringList{"Nandi Dairy"};
    }
    void search() {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        storeSupplier("a", "Mysore Agencies", QString("0802 555"), true, 1);
        storeSupplier("b", "Kaveri Wholesale", std::nullopt, true, 2);
        storeSupplier("c", "Nandi Dairy", QString("99"), false, 3);
        QStringList names;
        // The names are collected in the order the repository returns them, so each row checks the
        // sorting along with the filter.
        for (const Supplier& s : awaitTask(_repository.loadSuppliers(search)).items) names << s.name;
        QCOMPARE(names, found);
    }

    // Follows one supplier through create, push, edit and second push, to show which fields a
    // local write may change and what each push sends.
    void statusEditAloneIsPushedAndKeepsTheShop() {
        Supplier s = Supplier::fromJson(kValid);
        _repository.createLocal(s);
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's argument in two.
        QVERIFY((kindchecks::syncOnce<SupplierSyncServiceImpl, SupplierService>().ok()));
        const Json first = _server->requestsTo("POST", "/suppliers-upsert").first().json();
        QCOMPARE(testsupport::keysOf(first), testsupport::keysOf(kValid));
        QCOMPARE(first["id"], nullptr); // the model's id is not stored by a local create
        QCOMPARE(first["status"], false);

        s.status = true;
        // The edit carries shop 8 on purpose. The store must keep shop 2 from the create, and the
        // second push must send 2 as well; only the status goes through.
        s.shopId = 8;
        _repository.updateLocal(s);
        // The first sync left nothing pending, so this count of 1 comes from the edit.
        QCOMPARE(_repository.getUnsyncedCount(), 1);
        QCOMPARE(SupplierKind::findByUuid("s-1")->shopId, 2);
        QVERIFY((kindchecks::syncOnce<SupplierSyncServiceImpl, SupplierService>().ok()));
        const Json second = _server->requestsTo("POST", "/suppliers-upsert").last().json();
        QCOMPARE(second["status"], true);
        QCOMPARE(second["shop_id"], 2);
        // The first push sent a null id. The second must carry the id the server gave this uuid,
        // which shows that the first answer was written back to the store.
        QCOMPARE(second["id"], FakeSyncRoutes::find(*_server, "suppliers", "s-1")["id"]);
    }

    void failedPushLogsTheErrorAlone() {
        _repository.createLocal(Supplier::fromJson(kValid));
        kindchecks::verifyPushFailureLine<SupplierKind, SupplierSyncServiceImpl, SupplierService>(*_server);
    }

    void refusedServerSupplierHoldsBackNoOther() {
        Json refused = kValid;
        // The refused record needs a uuid of its own; with "s-1" it would be the same supplier as
        // the good one and the test could not tell them apart.
        refused["uuid"] = "s-status-one";
        refused["status"] = 1;
        kindchecks::verifyRefusedRecordSkipped<SupplierKind>(*_server, kValid, refused);
        // False is the value the server sent, not the reader's default, so the good supplier was
        // really read in full.
        QVERIFY(!SupplierKind::findByUuid("s-1")->status);
        QCOMPARE(SupplierKind::findByUuid("s-1")->address, QString("Market Road"));
    }
};

QTEST_MAIN(TestSupplierData)
#include "tst_supplier_data.moc"
