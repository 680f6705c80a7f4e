// Purchases and purchase returns on the real store and the fake server: "PUR-B" numbering
// against tampered stored numbers, the repositories (links, number search, the returns of one
// purchase), the push bodies' key orders, a pull of nested records as the server answers,
// the return's server number, the controllers and the console slots.
#include <QtTest>

#include "core/api/api_client.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/sync/sync_registry.h"
#include "features/units/unit_kind.h"
#include "features/purchase_return/purchase_return_provider.h"
#include "features/purchase_return/purchase_return_sync_service_mobile.h"
#include "features/purchases/purchase_provider.h"
#include "features/purchases/purchase_sync_service_mobile.h"
#include "support/await_task.h"
#include "support/fake_purchase_routes.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/fake_sync_routes.h"
#include "support/kind_test_support.h"
#include "support/test_environment.h"

using jsonio::Json;
using testsupport::awaitTask;
using testsupport::FakeServer;
using testsupport::FakeSyncRoutes;
using testsupport::keysOf;

namespace {

// Goes past the repository, so any text can stand as a number, malformed ones included. The
// counter is not reset between data rows, which keeps the uuids different: "tamper-1", "tamper-2"
// and so on.
void storePurchaseNumber(const QString& number, bool deleted) {
    static int n = 0;
    PurchaseEntity e;
    e.uuid = QStringLiteral("tamper-%1").arg(++n);
    e.invoiceNo = number;
    e.deleted = deleted;
    e.updatedAt = 1;
    PurchaseKind::put(e);
}

// One synchronisation of a master kind over the generic REST calls.
template <class K>
bool pullKind() {
    // The kind's own spec tells the generic service what to call, so any master kind can be pulled
    // without a service class of its own. The empty progress means that nobody is told how far it
    // has come.
    data::SyncEngine<K> engine(std::make_shared<data::RestSyncService<typename K::Model>>(K::spec()));
    const data::SyncProgress none;
    return awaitTask(engine.sync(none)).ok();
}

// Purchases and returns have service classes of their own, so both types are named by the caller.
// The whole outcome is handed back, because some tests look at ok() and others at the number
// pushed.
template <class Impl, class Service>
SyncOutcome syncKind() {
    Impl service(std::make_shared<Service>());
    const data::SyncProgress none;
    return awaitTask(service.sync(none));
}

// The total is quantity times price with no tax or discount, so 10 at 82 makes 820, and the
// conversion factor is 1 whatever the unit.
PurchaseItem purchased(const std::optional<Product>& product, std::optional<qint64> unitId, double qty, double price) {
    PurchaseItem l;
    l.product = product;
    l.unitId = unitId;
    l.quantity = qty;
    l.price = price;
    l.conversionFactor = 1;
    l.total = qty * price;
    return l;
}

} // namespace

// The order of the slots matters: closedStore() must run before any other test has opened the
// store, and Qt Test runs the slots as they are declared. From then on each test starts with an
// emptied store and a new server.
class TestPurchaseData : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _plugins;
    std::unique_ptr<FakeServer> _server;

    // The masters as the server holds them, pulled into the store as "Sync All" would.
    void pullMasters() {
        // Needs the running server and the empty store from init(). The records get their server
        // ids by being pulled, and the purchases and push bodies below refer to those ids.
        testsupport::seedPurchaseMasters(*_server);
        QVERIFY(pullKind<BranchKind>());
        QVERIFY(pullKind<SupplierKind>());
        QVERIFY(pullKind<UnitKind>());
        QVERIFY(pullKind<ProductKind>());
    }

private slots:
    // The store is not opened here, since closedStore() needs it still closed; init() does that
    // for the other tests.
    void initTestCase() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        _plugins = std::make_unique<testsupport::FakePluginRegistry>();
    }
    void init() {
        // Leaves the store closed and the server unmade for this one test. cleanup() still runs
        // after it, and resetting the empty pointer does nothing.
        if (QByteArray(QTest::currentTestFunction()) == "closedStore") return;
        awaitTask(ObjectBoxStore::init());
        state::Preferences::clear();
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        _server = std::make_unique<FakeServer>();
        FakeSyncRoutes::install(*_server);
        QVERIFY(_server->listen());
        ApiClient::instance().setBaseUrl(_server->baseUrl());
        // A request that gets no answer fails after three seconds instead of holding up the whole
        // run.
        ApiClient::instance().setTimeout(std::chrono::milliseconds(3000));
    }
    void cleanup() { _server.reset(); }
    // Once at the end is enough: controllersAndSlots(), the last test, is the only one that reads
    // controllers from the container.
    void cleanupTestCase() { state::ProviderContainer::root().clear(); }

    // Before any store is open: no number, and writes fail with the store's message.
    void closedStore() {
        // Checks the precondition itself: if a test placed before this one opened the store, the
        // failure shows here and not in a puzzling line further down.
        QVERIFY(!ObjectBoxStore::isOpen());
        // Built by hand and not taken from the container, so that no controller made without a
        // store is left there for later tests.
        auto controller = std::make_shared<PurchaseController>(
            std::make_shared<PurchaseRepository>(),
            std::make_shared<PurchaseSyncServiceImpl>(std::make_shared<PurchaseService>()));
        // Asking for a number gives an empty optional, while writing throws; callers have to deal
        // with both.
        QVERIFY(!controller->getNextInvoice(3));
        try {
            PurchaseReturnRepository().createLocal(PurchaseReturn{});
            QFAIL("stored without a store");
        } catch (const std::exception& e) {
            QCOMPARE(QString(e.what()), QString("ObjectBoxStore not initialized"));
        }
    }

    // The next number is one above the highest that counts for the branch, filled up to five
    // digits. Each row stores its numbers in an empty store and asks once.
    void numbering_data() {
        QTest::addColumn<qint64>("branch");
        QTest::addColumn<QStringList>("stored"); // a leading "-" marks a deleted record
        QTest::addColumn<QString>("next");
        QTest::newRow("none") << qint64(3) << QStringList{} << "PUR-B3-00001";
        // The branch must match as a whole: 12 + 1 gives 13, whereas taking "B12" for "B1" would
        // give 41.
        QTest::newRow("B1 beside B12") << qint64(1) << QStringList{"PUR-B1-00012", "PUR-B12-00040"} << "PUR-B1-00013";
        QTest::newRow("B12 beside B1") << qint64(12) << QStringList{"PUR-B1-00012", "PUR-B12-00040"} << "PUR-B12-00041";
        // None of the three counts, so the branch starts at 1 as if nothing were stored.
        QTest::newRow("OFF, LOCAL and no digits skipped")
            << qint64(1) << QStringList{"OFF-B1-00099", "LOCAL-1718000000000", "PUR-B1-"} << "PUR-B1-00001";
        // The deleted 5 counts, so the answer is 6 and a number once given is not given again.
        QTest::newRow("deleted counts") << qint64(1) << QStringList{"PUR-B1-00004", "-PUR-B1-00005"} << "PUR-B1-00006";
        // Five digits are the least, not the most: 99999 + 1 is written with six and not cut.
        QTest::newRow("six digits") << qint64(1) << QStringList{"PUR-B1-99999"} << "PUR-B1-100000";
        // Twenty digits do not fit into 64 bits, so that number is passed over and the count goes
        // on from 2.
        QTest::newRow("too long skipped") << qint64(1) << QStringList{"PUR-B1-99999999999999999999", "PUR-B1-00002"}
                                          << "PUR-B1-00003";
        QTest::newRow("sales numbers are not purchases'") << qint64(1) << QStringList{"INV-B1-00050"} << "PUR-B1-00051";
    }
    void numbering() {
        QFETCH(qint64, branch);
        QFETCH(QStringList, stored);
        QFETCH(QString, next);
        // The marker is cut off before storing: "-PUR-B1-00005" becomes the number "PUR-B1-00005"
        // on a record marked as deleted.
        for (const QString& n : stored) storePurchaseNumber(n.startsWith('-') ? n.mid(1) : n, n.startsWith('-'));
        QCOMPARE(PurchaseRepository().getNextInvoice(branch), next);
    }

    // Local writes: supplier and branch linked by uuid else server id, lines with their
    // products, the number search on the number alone, and the returns of one purchase read
    // through a query on the return's purchase link (deleted ones left out).
    void repositories() {
        pullMasters();
        const Product rice = ProductKind::toModel(ProductKind::liveNewestFirst().back());

        PurchaseRepository purchases;
        Purchase p;
        // The uuid "elsewhere" matches no stored supplier, so the link can only be found by the
        // server id. Reading the purchase back must then give the stored supplier's own uuid.
        Supplier byId;
        byId.id = SupplierKind::liveNewestFirst(QString()).front().serverId;
        byId.uuid = "elsewhere";
        p.supplier = byId;
        p.branch = BranchKind::toModel(BranchKind::liveNewestFirst(QString()).front());
        p.invoiceNo = "PUR-B1-00001";
        p.purchaseDate = QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9, 120), Qt::LocalTime);
        // The same product twice in different units: the lines must stay separate and in order,
        // which the check on the second line's quantity shows.
        p.items = {purchased(rice, 1, 10, 82), purchased(rice, 2, 1, 950)};
        p.paid = 100;
        purchases.createLocal(p);
        const Purchase back = purchases.loadNow(QString()).items.first();
        QCOMPARE(back.supplier->uuid, SupplierKind::liveNewestFirst(QString()).front().uuid);
        QCOMPARE(back.branch->id, 1);
        QCOMPARE(back.items.size(), 2);
        QCOMPARE(back.items[1].quantity, 1.0);
        QCOMPARE(back.items[0].product->uuid, rice.uuid);
        // The time has milliseconds, so this also fails if the store keeps whole seconds only.
        QCOMPARE(back.purchaseDate, p.purchaseDate);
        QCOMPARE(back.paid, 100.0);
        // Small letters and a piece from the middle are enough to find "PUR-B1-00001".
        QCOMPARE(purchases.loadNow("b1-0000").items.size(), 1);
        QCOMPARE(purchases.loadNow("nandi").items.size(), 0); // the supplier's name is not searched
        // A search text of blanks alone counts as no search and finds everything.
        QCOMPARE(purchases.loadNow("   ").items.size(), 1);

        PurchaseReturnRepository returns;
        for (const char* number : {"RET-1", "RET-2"}) {
            PurchaseReturn r;
            r.purchase = back;
            r.invoiceNo = QString::fromLatin1(number);
            r.items = {purchased(rice, 1, 4, 82)};
            returns.createLocal(r);
        }
        // A return without a purchase; it must not turn up among those of the purchase, yet it
        // counts as unsynced.
        PurchaseReturn other;
        other.invoiceNo = "RET-other";
        returns.createLocal(other);
        const QString second = returns.loadNow("ret-2").items.first().uuid;
        QVERIFY(returns.deleteLocal(second));
        const QList<PurchaseReturn> of = returns.returnsOfPurchase(back.uuid);
        QCOMPARE(of.size(), 1);
        QCOMPARE(of.first().invoiceNo, QString("RET-1"));
        QCOMPARE(of.first().purchase->invoiceNo, QString("PUR-B1-00001"));
        // The purchase inside a return comes with its number but without lines and supplier. Code
        // that needs those has to load the purchase itself.
        QVERIFY(of.first().purchase->items.isEmpty() && !of.first().purchase->supplier);
        // Three, although one is deleted: RET-1, RET-other and RET-2, whose deletion the server
        // has still to be told of.
        QCOMPARE(returns.getUnsyncedCount(), 3);
    }

    // Push bodies in the order the server reads them, then the answers as the server shapes
    // them: the return takes the server's number "PRN-00001"; a pull of another device's
    // purchase stores its nested supplier, branch and line product.
    void syncAgainstServer() {
        pullMasters();
        const Product rice = ProductKind::toModel(ProductKind::liveNewestFirst().back());

        Purchase p;
        // Fixed uuids, so that the record can be found again on the server and in the store.
        p.uuid = "pur-1";
        p.supplier = SupplierKind::toModel(SupplierKind::liveNewestFirst(QString()).front());
        p.branch = BranchKind::toModel(BranchKind::liveNewestFirst(QString()).front());
        p.invoiceNo = "PUR-B1-00001";
        p.purchaseDate = QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9, 120), Qt::LocalTime);
        p.items = {purchased(rice, 1, 10, 82)};
        PurchaseRepository().createLocal(p);
        // The second pair of parentheses keeps the comma between the template arguments from
        // splitting the macro's argument.
        QVERIFY((syncKind<PurchaseSyncServiceImpl, PurchaseService>().ok()));
        const Json body = FakeSyncRoutes::find(*_server, "purchases", "pur-1");
        // The lists are compared in order, so a key that only changes its place fails too.
        QCOMPARE(keysOf(body), QStringList({"id", "uuid", "shop_id", "branch_id", "supplier_id", "invoice_no",
                                            "purchase_date", "subtotal", "discount", "tax", "total", "paid", "notes",
                                            "items", "updated_at", "deleted", "device_id"}));
        // A purchase line calls its amount "qty", a return line below "quantity"; the two bodies
        // cannot share one key list.
        QCOMPARE(keysOf(body["items"][0]), QStringList({"unit_id", "product_id", "conversion_factor", "qty", "price",
                                                        "tax_percent", "tax_amount", "discount", "total"}));
        // The date goes out as local time with milliseconds and without a zone.
        QCOMPARE(body["purchase_date"], Json("2025-03-05T14:07:09.120"));
        QCOMPARE(body["branch_id"], Json(1));
        QCOMPARE(body["items"][0]["product_id"], Json(*rice.id));
        const PurchaseEntity pushed = *PurchaseKind::findByUuid("pur-1");
        QVERIFY(pushed.synced && pushed.serverId);

        PurchaseReturn r;
        r.uuid = "ret-1";
        // Made from the pushed record, which has its server id by now; the return's body sends
        // that id as "purchase_id".
        r.purchase = PurchaseKind::toModel(pushed);
        r.supplier = p.supplier;
        r.invoiceNo = "RET-PUR-B1-00001-1718000000000";
        r.items = {purchased(rice, 1, 2, 82)};
        PurchaseReturnRepository().createLocal(r);
        QVERIFY((syncKind<PurchaseReturnSyncServiceImpl, PurchaseReturnService>().ok()));
        const Json retBody = FakeSyncRoutes::find(*_server, "purchase-returns", "ret-1");
        QCOMPARE(keysOf(retBody).mid(0, 8), QStringList({"id", "uuid", "shop_id", "branch_id", "supplier_id",
                                                         "account_head_id", "purchase_id", "invoice_no"}));
        QCOMPARE(retBody["purchase_id"], Json(*pushed.serverId));
        QCOMPARE(keysOf(retBody["items"][0]).mid(0, 4),
                 QStringList({"unit_id", "product_id", "conversion_factor", "quantity"}));
        QCOMPARE(PurchaseReturnKind::findByUuid("ret-1")->invoiceNo, QString("PRN-00001"));

        // Another device's purchase, nested as the server answers, with a supplier this store
        // has not pulled yet.
        FakeSyncRoutes::put(*_server, "suppliers", Json::parse(R"({"uuid": "s-new", "name": "Late Supplier",
            "shop_id": 1, "updated_at": 5})"));
        // Starts from the body this store pushed, then gets a new uuid and loses the id, so the
        // server takes it for a different purchase.
        Json remote = body;
        remote.erase("id");
        remote["uuid"] = "pur-2";
        remote["supplier_id"] = FakeSyncRoutes::find(*_server, "suppliers", "s-new")["id"];
        remote["invoice_no"] = "PUR-B1-00007";
        // With "paid" null the amount must be taken from "paid_amount", so 40 is expected in the
        // store.
        remote["paid"] = nullptr;
        remote["paid_amount"] = 40;
        // One second ahead of now, so that the record is newer than everything synced so far and
        // the pull brings it.
        remote["updated_at"] = QDateTime::currentMSecsSinceEpoch() + 1000;
        FakeSyncRoutes::put(*_server, "purchases", remote);
        QVERIFY((syncKind<PurchaseSyncServiceImpl, PurchaseService>().ok()));
        const PurchaseEntity pulled = *PurchaseKind::findByUuid("pur-2");
        // The supplier exists in this store only because it came nested in the purchase; no
        // suppliers were pulled in between.
        QCOMPARE(pulled.supplier.target()->uuid, QString("s-new"));
        QCOMPARE(pulled.branch.target()->serverId, 1);
        QCOMPARE(pulled.items.items()[0].product.target()->uuid, rice.uuid);
        QCOMPARE(pulled.paid, 40.0);
        // A pulled number counts like a local one: after 7 from the other device comes 8, though
        // this store itself had only given out 1.
        QCOMPARE(PurchaseRepository().getNextInvoice(1), QString("PUR-B1-00008"));
    }

    // The server's number replaces the return's own only when it is a text that is not empty.
    void returnNumberFromAnswer_data() {
        QTest::addColumn<QString>("answer"); // "<absent>" leaves the key out
        QTest::addColumn<QString>("kept");
        QTest::newRow("server number") << "PRN-00042" << "PRN-00042";
        QTest::newRow("absent") << "<absent>" << "RET-PUR-B1-00001-1";
        QTest::newRow("null") << "<null>" << "RET-PUR-B1-00001-1";
        QTest::newRow("empty") << "" << "RET-PUR-B1-00001-1";
    }
    void returnNumberFromAnswer() {
        QFETCH(QString, answer);
        QFETCH(QString, kept);
        PurchaseReturn r;
        r.uuid = "r-n";
        r.invoiceNo = "RET-PUR-B1-00001-1";
        PurchaseReturnRepository().createLocal(r);
        // Sends the pushed body back with an id, so the number is the only thing that differs
        // between the rows. The answer is captured by value because the server outlives this
        // function's variables until cleanup().
        _server->addRoute("POST", "/purchase-returns-upsert", [answer](const testsupport::FakeRequest& req) {
            Json data = req.json();
            data["id"] = 40;
            if (answer == "<absent>") data.erase("invoice_no");
            else if (answer == "<null>") data["invoice_no"] = nullptr;
            else data["invoice_no"] = answer.toStdString();
            return testsupport::FakeResponse::json(Json{{"data", data}});
        });
        QCOMPARE((syncKind<PurchaseReturnSyncServiceImpl, PurchaseReturnService>().pushed), 1);
        QCOMPARE(PurchaseReturnKind::findByUuid("r-n")->invoiceNo, kept);
        // The record counts as synced in every row, also when the return keeps its own number.
        QVERIFY(PurchaseReturnKind::findByUuid("r-n")->synced);
    }

    // The console and the dashboard reach both lists through their slots; the lists publish
    // what the store holds and count the unsynced records.
    void controllersAndSlots() {
        for (SyncKind kind : {SyncKind::purchases, SyncKind::purchaseReturns}) {
            std::shared_ptr<SyncableList> list = SyncRegistry::instance().obtain(kind);
            QVERIFY(list);
            QCOMPARE(list->syncKind(), kind);
            QCOMPARE(list->lastSyncText(), QString("Never synced"));
        }
        // The positions are fixed here on purpose: a kind put in before these two moves them and
        // fails the test.
        QCOMPARE(syncKindIndex(SyncKind::purchases), std::size_t(9));
        QCOMPARE(syncKindIndex(SyncKind::purchaseReturns), std::size_t(10));

        QObject screen; // the lists are read while a screen shows them
        auto purchases = state::ProviderContainer::root().watch(purchaseProvider, &screen);
        Purchase p;
        p.invoiceNo = "PUR-B2-00001";
        purchases->createLocal(p);
        // The count is right straight after the local write, with no refresh in between.
        QCOMPARE(purchases->unsyncedCount(), 1);
        QCOMPARE(purchases->getNextInvoice(2), std::optional<QString>("PUR-B2-00002"));
        // Awaited, so that the published state holds the list when it is read in the next line.
        awaitTask(purchases->refresh());
        QCOMPARE(purchases->state().valueOrNull()->items.size(), 1);

        auto returns = state::ProviderContainer::root().watch(purchaseReturnProvider, &screen);
        PurchaseReturn r;
        r.invoiceNo = "RET-x";
        returns->createLocal(r);
        QCOMPARE(returns->unsyncedCount(), 1);
        const SyncOutcome outcome = awaitTask(returns->syncOnly());
        QVERIFY(outcome.ok());
        QCOMPARE(returns->unsyncedCount(), 0);
        // The published list already shows the server's number, without a refresh by the test. It
        // is 1 because every test starts with a new server.
        QCOMPARE(returns->state().valueOrNull()->items.first().invoiceNo, QString("PRN-00001"));
    }
};

// The class is declared in this .cpp, so its moc output is included here, after the declaration it
// needs.
QTEST_MAIN(TestPurchaseData)
#include "tst_purchase_data.moc"
