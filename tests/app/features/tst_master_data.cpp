// The master kinds (customers, suppliers, branches, account heads) on the real store and the
// fake server, one row per kind and case: the strict reader and the writer, the search inside
// the store query, the fields a local write keeps, the push body in the server's key order,
// the console lines, a refused server record and deletion through the controller. The push
// body and the stored model of every table-described kind (units and categories too) are
// compared to the letter with a fixture.
#include <QtTest>

#include "core/api/api_client.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "features/account_head/account_head_provider.h"
#include "features/account_head/account_head_sync_service_mobile.h"
#include "features/branches/branch_provider.h"
#include "features/branches/branch_sync_service_mobile.h"
#include "features/categories/category_kind.h"
#include "features/customers/customer_provider.h"
#include "features/customers/customer_sync_service_mobile.h"
#include "features/supplier/supplier_provider.h"
#include "features/supplier/supplier_sync_service_mobile.h"
#include "features/units/unit_kind.h"
#include "support/await_task.h"
#include "support/fake_secure_storage.h"
#include "support/kind_test_support.h"
#include "support/test_environment.h"
#include "app/core/data/kind_checks.h"

#include <QUuid>

using jsonio::Json;
using testsupport::awaitTask;
using testsupport::FakeSyncRoutes;

namespace {

// A master kind under test: its store traits, repository, synchronisation and list provider,
// and the controller's delete (none where the controller has no delete of its own).
template <class K, class Repo, class SyncImpl, class Svc, const auto& list, auto remove>
struct Master {
    using Kind = K;
    using Model = typename K::Model;
    using Repository = Repo;
    using Sync = SyncImpl;
    using Service = Svc;
    // Handed back by reference, because the template takes the provider itself as an argument; it
    // must therefore be an object with static storage, not a temporary.
    static const auto& provider() { return list; }
    // A pointer to the controller's member function, or nullptr for customers and suppliers. It
    // may only be called behind a compile-time test of removes, since calling through nullptr does
    // not compile.
    static constexpr auto removeThrough = remove;
    // Whether the controller has a delete of its own (a type test: a sanitized build does not
    // compare member pointers at compile time).
    static constexpr bool removes = !std::is_null_pointer_v<decltype(remove)>;
};

using Customers = Master<CustomerKind, CustomerRepository, CustomerSyncServiceImpl, CustomerService, customerProvider, nullptr>;
using Suppliers = Master<SupplierKind, SupplierRepository, SupplierSyncServiceImpl, SupplierService, supplierProvider, nullptr>;
using Branches = Master<BranchKind, BranchRepository, BranchSyncServiceImpl, BranchService, branchProvider,
                        &BranchController::deleteBranch>;
using AccountHeads = Master<AccountHeadKind, AccountHeadRepository, AccountHeadSyncServiceImpl, AccountHeadService,
                            accountHeadProvider, &AccountHeadController::deleteAccountHead>;

// Runs `check` with the kind named in the row's "kind" column.
template <class Check>
void withKind(const QString& kind, Check&& check) {
    // The kind is passed as an empty value that carries only types, so check is a generic lambda
    // and its body has to compile for all four kinds, whichever one the row names. A failing
    // QCOMPARE or QVERIFY inside check leaves only the lambda, and QFAIL leaves only this
    // function; code placed after a withKind call would still run.
    if (kind == QLatin1String("customer")) check(Customers{});
    else if (kind == QLatin1String("supplier")) check(Suppliers{});
    else if (kind == QLatin1String("branch")) check(Branches{});
    else if (kind == QLatin1String("account head")) check(AccountHeads{});
    else QFAIL(qPrintable(QLatin1String("no such kind: ") + kind));
}

// A whole server record of each kind.
const QMap<QString, Json>& valid() {
    // The key order in these texts matters: the writer, push and fixture tests compare against it
    // literally, so a key moved here breaks them. The supplier is the one with status false, which
    // lets a default of true show up in the reader rows. QMap sorts its keys, so rows built from
    // keys() run account head, branch, customer, supplier.
    static const QMap<QString, Json> records{
        {"customer", Json::parse(R"({"id": 7, "uuid": "c-1", "shop_id": 2, "name": "Asha Stores", "phone": "98450 11111",
            "email": "asha@example.in", "updated_at": 1700000000000, "deleted": false, "device_id": "tablet"})")},
        {"supplier", Json::parse(R"({"id": 4, "uuid": "s-1", "shop_id": 2, "name": "Kaveri Wholesale", "phone": "080 2222",
            "email": "sales@kaveri.in", "address": "Market Road", "status": false, "updated_at": 1700000000000,
            "deleted": false, "device_id": "tablet"})")},
        {"branch", Json::parse(R"({"id": 3, "uuid": "b-1", "shop_id": 2, "name": "North", "address": "MG Road",
            "phone": "0821 400", "status": true, "updated_at": 1700000000000, "deleted": false, "device_id": "tablet"})")},
        {"account head", Json::parse(R"({"id": 6, "uuid": "h-1", "shop_id": 2, "name": "Rent", "type": "expense",
            "status": true, "updated_at": 1700000000000, "deleted": false, "device_id": "tablet"})")},
    };
    return records;
}

// Takes the record by value, so the shared fixtures stay as they are. The patch goes in first and
// the drops follow, so a key named in both ends up absent. A patched value replaces the old one
// whole; nested objects are not merged.
Json patched(Json json, const Json& patch, const QStringList& drop = {}) {
    for (const auto& [k, v] : patch.items()) json[k] = v;
    for (const QString& key : drop) json.erase(key.toStdString());
    return json;
}

// Stores a synced record: the kind's valid record with `patch` over it ("uuid", "name", the
// searched fields, "updated_at", "deleted").
template <class M>
void storeRecord(const QString& kind, const Json& patch) {
    using K = typename M::Kind;
    // Keys the patch leaves out come from the valid record: a patch of uuid "a" and updated_at 1
    // for a branch still gives the name "North" and shop 2.
    const auto model = M::Model::fromJson(patched(valid()[kind], patch));
    typename K::Entity e;
    K::applyLocal(e, model, true);
    // These three are copied by hand so that the stored record has exactly the identity, time and
    // deletion mark of the JSON; the searches depend on the times for their order and on the mark
    // for leaving a record out.
    e.uuid = model.uuid;
    e.updatedAt = model.updatedAt;
    e.deleted = model.deleted;
    // Marked as synced so that the record does not count as waiting for a push; the deletion test
    // relies on this when it expects a count of exactly 1 afterwards.
    e.synced = true;
    K::put(e);
}

// The records each kind's search runs over, oldest first.
const QMap<QString, Json>& searched() {
    // The times rise with each record while the search rows expect the newest first, so the
    // expected lists run in the opposite order to these. Fields that a kind must not search hold
    // values that would match if it did: every account head here has the type "income", and every
    // branch phone contains "0821".
    static const QMap<QString, Json> records{
        {"customer", Json::parse(R"([{"uuid": "a", "name": "ABC Traders", "phone": "9845011111", "updated_at": 1},
            {"uuid": "b", "name": "Mehta & Sons", "phone": "EXT-abc", "updated_at": 2},
            {"uuid": "c", "name": "trade winds", "phone": "7022098450", "updated_at": 3},
            {"uuid": "d", "name": "ABC Deleted", "phone": "98450", "updated_at": 4, "deleted": true}])")},
        {"supplier", Json::parse(R"([{"uuid": "a", "name": "Mysore Agencies", "phone": "0802 555", "status": true, "updated_at": 1},
            {"uuid": "b", "name": "Kaveri Wholesale", "phone": null, "status": true, "updated_at": 2},
            {"uuid": "c", "name": "Nandi Dairy", "phone": "99", "status": false, "updated_at": 3}])")},
        {"branch", Json::parse(R"([{"uuid": "a", "name": "North", "phone": "0821 1", "updated_at": 1},
            {"uuid": "b", "name": "Main Market", "phone": "0821 2", "updated_at": 2},
            {"uuid": "c", "name": "north annexe", "phone": "0821 3", "updated_at": 3}])")},
        {"account head", Json::parse(R"([{"uuid": "a", "name": "rent deposit", "type": "income", "updated_at": 1},
            {"uuid": "b", "name": "Salary", "type": "income", "updated_at": 2},
            {"uuid": "c", "name": "Shop Rent", "type": "income", "updated_at": 3}])")},
    };
    return records;
}

} // namespace

// Each test function takes its rows from the function of the same name ending in _data. Qt Test
// calls init and cleanup around every row, not just around every function, so each row starts with
// an empty store, cleared preferences and its own server. The environment and the opened store are
// shared by the whole run.
class TestMasterData : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _plugins;
    std::unique_ptr<testsupport::FakeServer> _server; // a new one for every test

private slots:
    // The environment and the fake plugins are created before the store is opened; keep that
    // order, so that the store starts up with both already in place.
    void initTestCase() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        _plugins = std::make_unique<testsupport::FakePluginRegistry>();
        awaitTask(ObjectBoxStore::init());
    }
    void init() {
        state::Preferences::clear();
        // A failed check in init makes Qt Test skip the row's test body, so no test runs on a
        // store still holding another row's records.
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        _server = std::make_unique<testsupport::FakeServer>();
        QVERIFY(_server->listen());
        // ApiClient is one shared instance and would otherwise keep the address of the previous
        // row's server, which cleanup has already destroyed. The address is read after listen has
        // succeeded.
        ApiClient::instance().setBaseUrl(_server->baseUrl());
    }
    void cleanup() { _server.reset(); }
    // The root container outlives a single test, so what the deletion test put into it is released
    // here, while the environment and the plugins still exist.
    void cleanupTestCase() { state::ProviderContainer::root().clear(); }

    // After the kind, a row gives a patch for the valid record, the keys to drop from it, and
    // either "fail" for a record the reader must refuse or the values expected in the model it
    // reads.
    void reader_data() {
        QTest::addColumn<QString>("kind");
        testsupport::addReaderColumns();
        // Returns the row with its kind already filled in, so what is streamed after it has to
        // follow the order of the remaining columns. The kind is also put into the title because
        // several kinds share case names such as "deleted 1".
        const auto row = [](const char* kind, const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", kind, name) << QString::fromLatin1(kind);
        };
        for (const QString& kind : valid().keys())
            row(qPrintable(kind), "all keys") << "{}" << QStringList{} << QString::fromStdString(valid()[kind].dump());
        // Customers: strict, "phone" required, "shop_id", "email" and "device_id" may be none.
        row("customer", "no id, shop, e-mail or device") << R"({"id": null, "email": null})" << QStringList{"shop_id", "device_id"}
                                                         << R"({"id": null, "shop_id": null, "email": null, "device_id": null})";
        // Only the deletion mark has a default here; a missing updated_at or uuid refuses the
        // record, as the rows below show.
        row("customer", "deleted absent") << "{}" << QStringList{"deleted"} << R"({"deleted": false})";
        // The fraction is cut to milliseconds, not rounded: 03:04:05 on 2 January 2024 UTC is
        // 1704164645 seconds, and .6789 adds 678, not 679.
        row("customer", "time with zone") << R"({"updated_at": "2024-01-02T03:04:05.6789Z"})" << QStringList{}
                                          << R"({"updated_at": 1704164645678})";
        // Numbers are not converted from text, even when the text is a plain "7".
        row("customer", "id as text") << R"({"id": "7"})" << QStringList{} << "fail";
        row("customer", "shop id as real") << R"({"shop_id": 2.5})" << QStringList{} << "fail";
        row("customer", "phone null") << R"({"phone": null})" << QStringList{} << "fail";
        row("customer", "phone absent") << "{}" << QStringList{"phone"} << "fail";
        row("customer", "name as number") << R"({"name": 5})" << QStringList{} << "fail";
        row("customer", "uuid absent") << "{}" << QStringList{"uuid"} << "fail";
        row("customer", "deleted 1") << R"({"deleted": 1})" << QStringList{} << "fail";
        row("customer", "deleted as text") << R"({"deleted": "true"})" << QStringList{} << "fail";
        row("customer", "time as real") << R"({"updated_at": 1700000000000.5})" << QStringList{} << "fail";
        // A text is read as a date only, so milliseconds written as digits in quotes are refused
        // although the same number without quotes is accepted.
        row("customer", "time as digits") << R"({"updated_at": "1700000000000"})" << QStringList{} << "fail";
        row("customer", "time absent") << "{}" << QStringList{"updated_at"} << "fail";
        row("customer", "e-mail as number") << R"({"email": 1})" << QStringList{} << "fail";
        row("customer", "device as number") << R"({"device_id": 1})" << QStringList{} << "fail";
        // Suppliers: a "status" boolean only, true when absent.
        row("supplier", "optional texts null") << R"({"phone": null, "email": null, "address": null})" << QStringList{}
                                               << R"({"phone": null, "email": null, "address": null})";
        // The valid supplier has status false, so true here can only come from the default and not
        // from a value left over.
        row("supplier", "status absent is active") << "{}" << QStringList{"status"} << R"({"status": true})";
        row("supplier", "status null is active") << R"({"status": null})" << QStringList{} << R"({"status": true})";
        // Suppliers refuse the numbers 1 and 0 outright, where branches and account heads read
        // them as true and false.
        row("supplier", "status 1") << R"({"status": 1})" << QStringList{} << "fail";
        row("supplier", "status 0") << R"({"status": 0})" << QStringList{} << "fail";
        row("supplier", "status as text") << R"({"status": "1"})" << QStringList{} << "fail";
        row("supplier", "deleted 1") << R"({"deleted": 1})" << QStringList{} << "fail";
        row("supplier", "phone as number") << R"({"phone": 802222})" << QStringList{} << "fail";
        row("supplier", "name absent") << "{}" << QStringList{"name"} << "fail";
        row("supplier", "id as text") << R"({"id": "4"})" << QStringList{} << "fail";
        // Branches: "status" true or 1, "shop_id" 0 when absent, "deleted" a boolean only.
        row("branch", "status 1") << R"({"status": 1})" << QStringList{} << R"({"status": true})";
        // An unfit status does not refuse a branch: a text, even "1", simply reads as false. The
        // valid branch has status true, so the change is visible.
        row("branch", "status as text") << R"({"status": "1"})" << QStringList{} << R"({"status": false})";
        row("branch", "status 0") << R"({"status": 0})" << QStringList{} << R"({"status": false})";
        row("branch", "status absent") << "{}" << QStringList{"status"} << R"({"status": false})";
        row("branch", "shop null or absent is 0") << R"({"shop_id": null})" << QStringList{} << R"({"shop_id": 0})";
        // Absent optional values are still written, as null, so the model's JSON keeps its full
        // set of keys.
        row("branch", "optional texts absent") << "{}" << QStringList{"address", "phone", "device_id", "id"}
                                               << R"({"address": null, "phone": null, "device_id": null, "id": null})";
        row("branch", "shop as text") << R"({"shop_id": "3"})" << QStringList{} << "fail";
        row("branch", "deleted 1") << R"({"deleted": 1})" << QStringList{} << "fail";
        row("branch", "name absent") << "{}" << QStringList{"name"} << "fail";
        row("branch", "uuid absent") << "{}" << QStringList{"uuid"} << "fail";
        row("branch", "time not a date") << R"({"updated_at": "yesterday"})" << QStringList{} << "fail";
        // Account heads: "status" and "deleted" true or 1, "shop_id" 0 and "type" "" when absent.
        row("account head", "status 1") << R"({"status": 1})" << QStringList{} << R"({"status": true})";
        row("account head", "status as text") << R"({"status": "true"})" << QStringList{} << R"({"status": false})";
        row("account head", "status absent") << "{}" << QStringList{"status"} << R"({"status": false})";
        // Account heads alone accept 1 as a deletion mark; customers, suppliers and branches
        // refuse the whole record for it.
        row("account head", "deleted 1") << R"({"deleted": 1})" << QStringList{} << R"({"deleted": true})";
        // The text "1" counts as not deleted, so such a record stays in use instead of being
        // refused.
        row("account head", "deleted as text") << R"({"deleted": "1"})" << QStringList{} << R"({"deleted": false})";
        row("account head", "shop and type null") << R"({"shop_id": null, "type": null})" << QStringList{}
                                                  << R"({"shop_id": 0, "type": ""})";
        row("account head", "other type kept") << R"({"type": "capital"})" << QStringList{} << R"({"type": "capital"})";
        // The default "" stands in for a missing or null type only; a value of the wrong kind
        // still refuses the record.
        row("account head", "type as number") << R"({"type": 5})" << QStringList{} << "fail";
        row("account head", "name null") << R"({"name": null})" << QStringList{} << "fail";
        row("account head", "uuid absent") << "{}" << QStringList{"uuid"} << "fail";
        row("account head", "time with a fraction") << R"({"updated_at": 1.5})" << QStringList{} << "fail";
    }
    void reader() {
        QFETCH(QString, kind);
        // Only the type of m is used. The valid record is passed as the base to which the row's
        // patch and drops apply.
        withKind(kind, [&](auto m) { testsupport::verifyReaderRow<typename decltype(m)::Model>(valid()[kind]); });
    }

    void writerKeepsKeyOrderAndTravelsAsVariant_data() { kindColumn(); }
    void writerKeepsKeyOrderAndTravelsAsVariant() {
        QFETCH(QString, kind);
        withKind(kind, [&](auto m) {
            using Model = typename decltype(m)::Model;
            const Model read = Model::fromJson(valid()[kind]);
            // Comparing the dumped text checks the key order and the number forms along with the
            // values.
            QCOMPARE(read.toJson().dump(), valid()[kind].dump());
            QCOMPARE(QVariant::fromValue(read).template value<Model>(), read);
        });
    }

    // The expected names are in list order, newest first, and the comparison is exact, so a row
    // fails on a wrong order as well as on a wrong match.
    void search_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        const auto row = [](const char* kind, const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", kind, name) << QString::fromLatin1(kind);
        };
        // Customers: name ignoring case OR phone respecting case; deleted ones never.
        row("customer", "blank lists all") << "   " << QStringList{"trade winds", "Mehta & Sons", "ABC Traders"};
        // "ABC Traders" matches by its name in spite of the case, "Mehta & Sons" by the phone
        // "EXT-abc", which has the same small letters. "ABC Deleted" would match by name but is
        // marked deleted.
        row("customer", "name ignores case, phone respects it") << "abc" << QStringList{"Mehta & Sons", "ABC Traders"};
        // The name still matches, but "EXT-abc" does not contain "ABC" in capitals, so "Mehta &
        // Sons" drops out.
        row("customer", "capitals miss the phone") << "ABC" << QStringList{"ABC Traders"};
        // The digits may stand anywhere in the number: at the start of 9845011111 and at the end
        // of 7022098450. The deleted record's phone is exactly 98450 and is still left out.
        row("customer", "phone digits") << "98450" << QStringList{"trade winds", "ABC Traders"};
        // Only a search made up entirely of blanks lists everything; otherwise the text is used
        // untrimmed. " tr" occurs inside "ABC Traders", while "trade winds" has nothing before its
        // first letter.
        row("customer", "leading blank kept") << " tr" << QStringList{"ABC Traders"};
        row("customer", "nothing") << "salt" << QStringList{};
        // Suppliers: the same, inactive ones included.
        row("supplier", "blank lists active and inactive") << " " << QStringList{"Nandi Dairy", "Kaveri Wholesale", "Mysore Agencies"};
        row("supplier", "name ignoring case") << "KAVERI" << QStringList{"Kaveri Wholesale"};
        // "Kaveri Wholesale" is stored with a null phone, which must simply not match.
        row("supplier", "phone digits, never a missing phone") << "0802" << QStringList{"Mysore Agencies"};
        row("supplier", "inactive found") << "dairy" << QStringList{"Nandi Dairy"};
        // Branches and account heads: the name alone.
        row("branch", "blank") << "  " << QStringList{"north annexe", "Main Market", "North"};
        row("branch", "capitals find small letters") << "NORTH" << QStringList{"north annexe", "North"};
        row("branch", "leading blank: a later word only") << " market" << QStringList{"Main Market"};
        row("branch", "phone is not searched") << "0821" << QStringList{};
        row("account head", "blank") << "   " << QStringList{"Shop Rent", "Salary", "rent deposit"};
        row("account head", "capitals find small letters") << "RENT" << QStringList{"Shop Rent", "rent deposit"};
        // The blank has to be matched too, so "Shop Rent" is found and "rent deposit", which
        // begins with the word, is not.
        row("account head", "leading blank") << " rent" << QStringList{"Shop Rent"};
        row("account head", "type is not searched") << "income" << QStringList{};
    }
    void search() {
        QFETCH(QString, kind);
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        withKind(kind, [&](auto m) {
            using M = decltype(m);
            // The records go straight into the store, without the repository, so their times and
            // deletion marks are the ones given and not those of a local write.
            for (const Json& record : searched()[kind]) storeRecord<M>(kind, record);
            typename M::Repository repository;
            QStringList names;
            for (const auto& record : awaitTask(repository.loadPage(search)).items) names << record.name;
            QCOMPARE(names, found);
        });
    }

    // A local create makes a new uuid and stores neither the model's id nor its device; the
    // push sends the stored record in the server's key order; an edit (`edit` over the record,
    // its shop among it) keeps the stored shop and server id, takes the rest, and is pushed.
    void localWritesKeepTheStoredShopAndServerId_data() {
        // Every edit names a shop other than the stored 2, so a write that took the shop from the
        // edit would be noticed. Nulls and false are among the values because a writer that skips
        // empty values would lose them.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("edit");
        QTest::newRow("customer") << "customer" << R"({"shop_id": 9, "name": "Asha", "email": null})";
        QTest::newRow("supplier: status alone") << "supplier" << R"({"shop_id": 8, "status": true})";
        QTest::newRow("branch") << "branch" << R"({"shop_id": 5, "address": null, "status": false})";
        QTest::newRow("account head") << "account head" << R"({"shop_id": 0, "type": "asset", "status": false})";
    }
    void localWritesKeepTheStoredShopAndServerId() {
        QFETCH(QString, kind);
        QFETCH(QString, edit);
        withKind(kind, [&](auto m) {
            using M = decltype(m);
            using K = typename M::Kind;
            const Json record = valid()[kind];
            typename M::Repository repository;
            auto model = M::Model::fromJson(record);
            // The model still carries id 7 or the like and the device "tablet" from the server
            // record; the checks below show that neither reaches the store.
            model.uuid.clear();
            repository.createLocal(model);
            const auto created = awaitTask(repository.loadPage(QString())).items.first();
            // A fixture uuid such as "c-1" does not parse as a UUID, so this passes only for a
            // freshly generated one.
            QVERIFY(!QUuid::fromString(created.uuid).isNull());
            QVERIFY(!created.id);
            QCOMPARE(created.toJson()["shop_id"], 2);
            QCOMPARE(created.deviceId, QString("unknown-device"));

            // The extra parentheses keep the comma between the template arguments from splitting
            // the macro's argument.
            QVERIFY((kindchecks::syncOnce<typename M::Sync, typename M::Service>().ok()));
            const QString upsert = QLatin1Char('/') + K::spec().pathName + QLatin1String("-upsert");
            const Json first = _server->requestsTo("POST", upsert).first().json();
            // keysOf is compared as a whole with the keys of the server record, so the push must
            // have no key missing and none added.
            QCOMPARE(testsupport::keysOf(first), testsupport::keysOf(record));
            // The key is sent even though there is no id yet; the server assigns one and the sync
            // writes it back, as checked just below.
            QCOMPARE(first["id"], nullptr);
            QCOMPARE(first["deleted"], false);
            QCOMPARE(first["device_id"], "unknown-device");
            const Json onServer = FakeSyncRoutes::find(*_server, K::spec().pathName, created.uuid);
            QCOMPARE(K::findByUuid(created.uuid)->serverId, onServer["id"].get<qint64>());

            const Json changes = Json::parse(edit.toStdString());
            // The edit starts from the model read before the first sync, so it has no server id
            // and, after the patch, the wrong shop. The write must therefore keep both from the
            // stored record rather than take them from the model.
            repository.updateLocal(M::Model::fromJson(patched(created.toJson(), changes)));
            // The first sync left nothing waiting, so the count of 1 comes from this edit alone.
            QCOMPARE(repository.getUnsyncedCount(), 1);
            const auto stored = *K::findByUuid(created.uuid);
            QCOMPARE(stored.shopId, 2);
            QCOMPARE(stored.serverId, onServer["id"].get<qint64>());
            // Taken before the second sync, so it shows what the local write stored and nothing
            // that the sync may have changed.
            const Json storedJson = K::toModel(stored).toJson();
            QVERIFY((kindchecks::syncOnce<typename M::Sync, typename M::Service>().ok()));
            const Json second = _server->requestsTo("POST", upsert).last().json();
            QCOMPARE(second["shop_id"], 2);
            QCOMPARE(second["id"], onServer["id"]);
            // Each edited value must be found both in the store and in the second push. For the
            // customer row that is the name "Asha" and the null e-mail.
            for (const auto& [key, value] : changes.items()) {
                // The shop is the one edited value that must not arrive; it was checked against 2
                // above.
                if (key == "shop_id") continue;
                QCOMPARE(QString::fromStdString(storedJson[key].dump()), QString::fromStdString(value.dump()));
                QCOMPARE(QString::fromStdString(second[key].dump()), QString::fromStdString(value.dump()));
            }
        });
    }

    void failedPushLogsTheErrorAlone_data() { kindColumn(); }
    void failedPushLogsTheErrorAlone() {
        QFETCH(QString, kind);
        withKind(kind, [&](auto m) {
            using M = decltype(m);
            typename M::Repository repository;
            // Gives the sync one local record to push, without which there would be no push to
            // fail.
            repository.createLocal(M::Model::fromJson(valid()[kind]));
            kindchecks::verifyPushFailureLine<typename M::Kind, typename M::Sync, typename M::Service>(*_server);
        });
    }

    // The good record is stored as the server sent it; the refused one not at all.
    void refusedServerRecordHoldsBackNoOther_data() {
        // Each refusal has a uuid of its own, so the good and the refused record cannot be taken
        // for one another. Refusals follow the rules of the kind: status 1 is refused for a
        // supplier but would be accepted for a branch, and deleted 1 for a branch but not for an
        // account head.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("drop");
        QTest::newRow("customer: phone null") << "customer" << R"({"uuid": "c-null-phone", "phone": null})" << QStringList{};
        QTest::newRow("supplier: status 1") << "supplier" << R"({"uuid": "s-status-one", "status": 1})" << QStringList{};
        QTest::newRow("branch: deleted 1") << "branch" << R"({"uuid": "b-deleted-one", "deleted": 1})" << QStringList{};
        QTest::newRow("account head: no name") << "account head" << R"({"uuid": "h-no-name"})" << QStringList{"name"};
    }
    void refusedServerRecordHoldsBackNoOther() {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        QFETCH(QStringList, drop);
        withKind(kind, [&](auto m) {
            using K = typename decltype(m)::Kind;
            const Json good = valid()[kind];
            const Json refused = patched(good, Json::parse(refusal.toStdString()), drop);
            kindchecks::verifyRefusedRecordSkipped<K>(*_server, good, refused);
            const auto stored = K::findByUuid(jsonio::fromJsonString(good["uuid"]));
            // Covers the id, time and device too: a record from the server keeps the device
            // "tablet" that sent it.
            QCOMPARE(K::toModel(*stored).toJson().dump(), good.dump());
            QVERIFY(!K::findByUuid(jsonio::fromJsonString(refused["uuid"])));
        });
    }

    void controllerDeletesTheWholeRecord_data() {
        // Lists only the kinds whose Master names a delete function; for another kind the test
        // body would be empty and the row would pass without checking anything.
        QTest::addColumn<QString>("kind");
        QTest::newRow("branch") << "branch";
        QTest::newRow("account head") << "account head";
    }
    void controllerDeletesTheWholeRecord() {
        QFETCH(QString, kind);
        withKind(kind, [&](auto m) {
            using M = decltype(m);
            // Must be decided at compile time, since withKind builds this body for customers and
            // suppliers as well, where removeThrough is nullptr and the call below would not
            // compile.
            if constexpr (M::removes) {
                storeRecord<M>(kind, Json::parse(R"({"uuid": "a", "updated_at": 1})"));
                QObject watcher;
                auto controller = state::ProviderContainer::root().watch(M::provider(), &watcher);
                // The record was put into the store without the controller knowing, so the list
                // has to be loaded again before it is read.
                awaitTask(controller->refresh());
                QCOMPARE(controller->state().value().items.size(), 1);
                const auto record = controller->state().value().items.first();
                // The outer parentheses are needed because a call binds more tightly than the
                // member pointer operator.
                awaitTask(((*controller).*M::removeThrough)(record));
                QVERIFY(controller->state().value().items.isEmpty());
                // The record leaves the list but stays in the store with its mark, and it counts
                // as unsynced so that the deletion can still be pushed to the server.
                QVERIFY(M::Kind::findByUuid("a")->deleted);
                QCOMPARE(controller->unsyncedCount(), 1);
            }
        });
    }

    // Every kind described by a table of fields: a server record as stored, then its push
    // body and its model, to the letter (keys, their order, the number forms).
    void tableKindsWriteTheirFixtures_data() {
        // Push and model differ only in device_id: the push names the device that sends it, the
        // model the one stored with the record.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("push");
        QTest::addColumn<QString>("model");
        for (const QString& kind : valid().keys()) {
            Json push = valid()[kind];
            // The key already exists, so only its value changes and it keeps its place in the text
            // that is compared.
            push["device_id"] = "till-2";
            QTest::newRow(qPrintable(kind)) << kind << QString::fromStdString(push.dump())
                                            << QString::fromStdString(valid()[kind].dump());
        }
        // Written without blanks, because dump() puts none between keys and values and the
        // comparison is of plain text.
        QTest::newRow("unit") << "unit"
            << R"({"id":5,"uuid":"u-1","shop_id":2,"code":"KG","name":"Kilogram","status":true,"updated_at":1700000000000,"deleted":false,"device_id":"till-2"})"
            << R"({"id":5,"uuid":"u-1","shop_id":2,"code":"KG","name":"Kilogram","status":true,"updated_at":1700000000000,"deleted":false,"device_id":"tablet"})";
        // A category has no name of its own at the top level; its names sit by language inside
        // translations, whose nested order is compared as well.
        QTest::newRow("category") << "category"
            << R"({"id":8,"uuid":"g-1","shop_id":2,"status":true,"translations":{"en":{"name":"Rice"},"kn":{"name":"Akki"}},"updated_at":1700000000000,"deleted":false,"device_id":"till-2"})"
            << R"({"id":8,"uuid":"g-1","shop_id":2,"status":true,"translations":{"en":{"name":"Rice"},"kn":{"name":"Akki"}},"updated_at":1700000000000,"deleted":false,"device_id":"tablet"})";
    }
    void tableKindsWriteTheirFixtures() {
        QFETCH(QString, kind);
        QFETCH(QString, push);
        QFETCH(QString, model);
        // Takes the store traits themselves and not a Master, because units and categories have no
        // Master here.
        const auto check = [&](auto kindTraits) {
            using K = decltype(kindTraits);
            const Json server = Json::parse(model.toStdString());
            const auto read = K::Model::fromJson(server);
            typename K::Entity e;
            // The identity, server id and time are set by hand before applyServer fills in the
            // remaining fields from the model.
            e.uuid = read.uuid;
            e.serverId = read.id;
            e.updatedAt = read.updatedAt;
            K::applyServer(e, read, true);
            // The entity was read with the device "tablet"; the device passed in must take its
            // place in the body, while the stored one stays, as the next check shows.
            QCOMPARE(QString::fromStdString(K::pushBody(e, "till-2").dump()), push);
            QCOMPARE(QString::fromStdString(K::toModel(e).toJson().dump()), model);
        };
        // withKind does not know these two and would fail the row, so they are handled before it
        // is asked.
        if (kind == QLatin1String("unit")) check(UnitKind{});
        else if (kind == QLatin1String("category")) check(CategoryKind{});
        else withKind(kind, [&](auto m) { check(typename decltype(m)::Kind{}); });
    }

private:
    // Kept outside the private slots, since Qt Test would otherwise run it as a test of its own.
    static void kindColumn() {
        QTest::addColumn<QString>("kind");
        for (const QString& kind : valid().keys()) QTest::newRow(qPrintable(kind)) << kind;
    }
};

// The class with Q_OBJECT is declared in a source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(TestMasterData)
#include "tst_master_data.moc"
