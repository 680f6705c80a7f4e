/*
 * Drives the sale, return, estimate and purchase repositories and their sync services against an
 * ObjectBox store, with HTTP requests answered by a fake server living in the test process. Qt
 * Test calls the private slots in the order they are declared, with init and cleanup around each
 * test function and each data row. init hands over an empty store, cleared preferences and a new
 * server; closedStore is the exception and has to come first, because it needs a store that nobody
 * has opened yet. A typical test writes records through a repository or a kind's put, runs the
 * sync helper, then compares the server's copy with the stored one.
 */
#include <algorithm>
// Sales, sale returns and estimates on the real store and the fake server: per-branch
// numbering against tampered stored numbers, the repositories (links, lines replaced, number
// search), each kind's push body and pull, the return's server number, and the controllers.
#include <QtTest>

#include "support/await_task.h"
using testsupport::awaitTask;
#include "core/api/api_client.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/sync/sync_registry.h"
#include "features/branches/branch_kind.h"
#include "features/customers/customer_kind.h"
#include "features/estimates/estimate_provider.h"
#include "features/estimates/estimate_sync_service_mobile.h"
#include "features/products/product_kind.h"
#include "features/purchases/purchase_repository_mobile.h"
#include "features/purchases/purchase_sync_service_mobile.h"
#include "features/sales/bill_lines.h"
#include "features/sales/sale_provider.h"
#include "features/sales/sale_sync_service_mobile.h"
#include "features/sales_return/sale_return_provider.h"
#include "features/sales_return/sale_return_sync_service_mobile.h"
#include "features/units/unit_kind.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/fake_sync_routes.h"
#include "support/test_environment.h"

using testsupport::FakeServer;
using testsupport::FakeSyncRoutes;
using jsonio::Json;

namespace {

// Written as an entity, so a test can choose the server id itself. The copy is returned after put
// because the tests compare its id with the targets of stored links.
CustomerEntity storeCustomer(const QString& uuid, std::optional<qint64> serverId) {
    CustomerEntity c;
    c.uuid = uuid;
    c.serverId = serverId;
    c.name = "Asha " + uuid;
    c.phone = "98";
    c.synced = true;
    c.updatedAt = 1;
    CustomerKind::put(c);
    return c;
}

BranchEntity storeBranch(const QString& uuid, std::optional<qint64> serverId) {
    BranchEntity b;
    b.uuid = uuid;
    b.serverId = serverId;
    b.name = "Main";
    b.status = true;
    b.synced = true;
    b.updatedAt = 1;
    BranchKind::put(b);
    return b;
}

ProductEntity storeProduct(const QString& uuid, std::optional<qint64> serverId) {
    ProductEntity p;
    p.uuid = uuid;
    p.serverId = serverId;
    p.salePrice = 50;
    p.translationsJson = R"({"en":"Rice"})";
    p.synced = true;
    p.updatedAt = 1;
    ProductKind::put(p);
    return p;
}

// The total is plain quantity times price, unrounded and without any discount: 0.5 at 2.01 gives
// 1.005. amountsArePushedInPaise relies on that third decimal.
SaleItem line(const std::optional<Product>& product, double qty, double price) {
    SaleItem l;
    l.product = product;
    l.quantity = qty;
    l.price = price;
    l.conversionFactor = 1;
    l.total = qty * price;
    return l;
}

// A sale stored as a record with the given number, as another device or the server left it.
void storeNumber(const QString& number, bool deleted, bool estimate) {
    // Counts on across calls and data rows, so each record gets a uuid of its own (tamper-1,
    // tamper-2 and so on), even where a row stores several.
    static int n = 0;
    const QString uuid = QStringLiteral("tamper-%1").arg(++n);
    if (estimate) {
        EstimateEntity e;
        e.uuid = uuid;
        e.estimateNo = number;
        e.deleted = deleted;
        e.updatedAt = 1;
        EstimateKind::put(e);
    } else {
        SaleEntity e;
        e.uuid = uuid;
        e.invoiceNo = number;
        e.deleted = deleted;
        e.updatedAt = 1;
        SaleKind::put(e);
    }
}

// Gives the keys in the order the Json object iterates them. The order checks below expect "id",
// "uuid", "shop_id", which is not alphabetical, so they depend on Json keeping the order of
// insertion.
QStringList keysOf(const Json& j) {
    QStringList keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys << QString::fromStdString(it.key());
    return keys;
}

} // namespace

// The members outlive the single tests. They are destroyed in reverse order of declaration, so the
// server and the plugin registry go before the environment they were created in.
class TestDocumentData : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _plugins;
    // Lives for one test: init creates it and cleanup destroys it. It stays null during
    // closedStore.
    std::unique_ptr<FakeServer> _server;

    // Runs one complete synchronisation and blocks until it has finished, so the local service
    // outlives its task. Callers wrap the call in a second pair of parentheses, because the comma
    // between the template arguments would otherwise split the argument of QVERIFY.
    template <class Impl, class Service>
    SyncOutcome sync() {
        Impl service(std::make_shared<Service>());
        const data::SyncProgress none;
        return awaitTask(service.sync(none));
    }

private slots:
    // The store is deliberately not opened here; closedStore runs next and expects it closed.
    void initTestCase() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        _plugins = std::make_unique<testsupport::FakePluginRegistry>();
    }
    void init() {
        // Returning here keeps the store closed for that one test. The name must match the slot
        // exactly, so renaming the slot means changing this string too.
        if (QByteArray(QTest::currentTestFunction()) == "closedStore") return;
        awaitTask(ObjectBoxStore::init());
        state::Preferences::clear();
        // Leaves no records from the test or data row before, which is why a first number can be
        // expected to be 00001. A failed QVERIFY in init makes Qt Test skip the test function.
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        _server = std::make_unique<FakeServer>();
        FakeSyncRoutes::install(*_server);
        QVERIFY(_server->listen());
        // The server is a new one for each test, so the shared client has to be pointed at it
        // again, once it is listening.
        ApiClient::instance().setBaseUrl(_server->baseUrl());
        // A request that gets no answer fails after three seconds instead of holding up the run.
        ApiClient::instance().setTimeout(std::chrono::milliseconds(3000));
    }
    void cleanup() { _server.reset(); }
    // Clears the shared providers while the environment still exists; that one goes only with the
    // test object itself.
    void cleanupTestCase() { state::ProviderContainer::root().clear(); }

    // Runs first, before any store is open: every operation fails with the store's message
    // and the controller gives no number.
    void closedStore() {
        // Fails if a slot that opens the store is ever declared ahead of this one.
        QVERIFY(!ObjectBoxStore::isOpen());
        SaleRepository sales;
        try {
            sales.getNextInvoice(3);
            QFAIL("a number without a store");
        } catch (const std::exception& e) {
            QCOMPARE(QString(e.what()), QString("ObjectBoxStore not initialized"));
        }
        QVERIFY_THROWS_EXCEPTION(std::exception, sales.createLocal(Sale{}));
        auto controller = std::make_shared<SaleController>(std::make_shared<SaleRepository>(),
                                                           std::make_shared<SaleSyncServiceImpl>(std::make_shared<SaleService>()));
        // The repository throws, but the controller must turn that into an empty result: an
        // exception getting through here would fail the test.
        QVERIFY(!controller->getNextInvoice(3));
        auto estimates = std::make_shared<EstimateController>(
            std::make_shared<EstimateRepository>(), std::make_shared<EstimateSyncServiceImpl>(std::make_shared<EstimateService>()));
        QVERIFY(!estimates->getNextEstimateNo(3));
    }

    // Each row lists the numbers already stored and the number expected next for branch 3. The
    // next number is the largest counted one plus one, padded to at least five digits.
    void numbering_data() {
        QTest::addColumn<bool>("estimate");
        QTest::addColumn<QStringList>("stored"); // a leading "-" marks a deleted record
        QTest::addColumn<QString>("next");
        QTest::newRow("none") << false << QStringList{} << "INV-B3-00001";
        // The largest number decides, not the one stored last: 41 comes before 7, and the next is
        // 42.
        QTest::newRow("largest") << false << QStringList{"INV-B3-00041", "INV-B3-00007"} << "INV-B3-00042";
        // "B31" begins with "B3", so a bare prefix match would take 90 and answer 00091.
        QTest::newRow("other branch B31") << false << QStringList{"INV-B31-00090", "INV-B3-00002"} << "INV-B3-00003";
        QTest::newRow("OFF skipped for sales") << false << QStringList{"OFF-B3-00500"} << "INV-B3-00001";
        QTest::newRow("deleted still counts") << false << QStringList{"INV-B3-00004", "-INV-B3-00005"} << "INV-B3-00006";
        // Counting these thirteen digits would push the sequence into the trillions.
        QTest::newRow("LOCAL never counts") << false << QStringList{"LOCAL-1718000000000"} << "INV-B3-00001";
        // Five digits are a minimum width, not a limit: 99999 + 1 is written in full as 100000.
        QTest::newRow("six digits") << false << QStringList{"INV-B3-99999"} << "INV-B3-100000";
        // This is the largest signed 64-bit value, and adding one would overflow. The record is
        // passed over, and 4 leads to 5.
        QTest::newRow("largest value skipped") << false << QStringList{"INV-B3-9223372036854775807", "INV-B3-00004"}
                                               << "INV-B3-00005";
        // Twenty digits do not fit into 64 bits. The number is ignored, not cut short, so counting
        // starts at 1.
        QTest::newRow("too long skipped") << false << QStringList{"INV-B3-99999999999999999999"} << "INV-B3-00001";
        // The digits must stand at the very end, so the 7 in "7a" does not count.
        QTest::newRow("no trailing digits") << false << QStringList{"INV-B3-X", "INV-B3-7a"} << "INV-B3-00001";
        // The text in front of the branch mark is not checked, so "XB3-12" counts as 12 and the
        // next is 13.
        QTest::newRow("B3 anywhere") << false << QStringList{"XB3-12"} << "INV-B3-00013";
        // The same stored number is ignored for sales and counted for estimates: 500 leads to 501.
        QTest::newRow("estimate counts OFF") << true << QStringList{"OFF-B3-00500"} << "EST-B3-00501";
        QTest::newRow("estimate other branch") << true << QStringList{"EST-B31-00040", "EST-B3-00009"} << "EST-B3-00010";
    }
    void numbering() {
        QFETCH(bool, estimate);
        QFETCH(QStringList, stored);
        QFETCH(QString, next);
        // The minus sign is only the table's mark and is cut off before storing: "-INV-B3-00005"
        // becomes a deleted record numbered INV-B3-00005.
        for (const QString& n : stored) storeNumber(n.startsWith('-') ? n.mid(1) : n, n.startsWith('-'), estimate);
        // A sale number never counts for estimates and the other way round.
        storeNumber(estimate ? "INV-B3-00800" : "EST-B3-00800", false, !estimate);
        // The record of the other kind just stored carries 800 for the same branch, so mixing the
        // two kinds up would show as 00801.
        const QString made = estimate ? EstimateRepository().getNextEstimateNo(3) : SaleRepository().getNextInvoice(3);
        QCOMPARE(made, next);
    }

    // The index follows every write: local create, renumbering edit, delete, a pulled record,
    // and a record written behind its back (the store's count changed).
    void numberIndexFollowsWrites() {
        // One repository object serves the whole test, so anything it remembers between calls has
        // to notice each of the writes that follow.
        SaleRepository repo;
        QCOMPARE(repo.getNextInvoice(3), QString("INV-B3-00001"));
        Sale s;
        s.invoiceNo = "INV-B3-00001";
        repo.createLocal(s);
        QCOMPARE(repo.getNextInvoice(3), QString("INV-B3-00002"));
        // Built from the stored record so that it carries the uuid createLocal gave it; the update
        // and the deletion below go by that uuid.
        Sale edited = SaleKind::toModel(SaleKind::liveNewestFirst().front());
        edited.invoiceNo = "INV-B3-00010";
        repo.updateLocal(edited);
        QCOMPARE(repo.getNextInvoice(3), QString("INV-B3-00011"));
        repo.deleteLocal(edited.uuid);
        // The deleted sale keeps its number 10 in use, so the answer stays at 11 and does not fall
        // back to 1.
        QCOMPARE(repo.getNextInvoice(3), QString("INV-B3-00011"));
        FakeSyncRoutes::put(*_server, "sales",
                            Json::parse(R"({"uuid": "srv", "invoice_no": "INV-B3-00020", "updated_at": 50})"));
        QVERIFY((sync<SaleSyncServiceImpl, SaleService>().ok()));
        QCOMPARE(repo.getNextInvoice(3), QString("INV-B3-00021"));
        SaleEntity behind;
        behind.uuid = "behind";
        behind.invoiceNo = "INV-B3-00030";
        // Puts the entity straight into the box, passing by SaleKind and the repository. Neither
        // is told of the write, yet 30 must count at the next question.
        ObjectBoxStore::store().box<SaleEntity>().put(behind);
        QCOMPARE(repo.getNextInvoice(3), QString("INV-B3-00031"));
    }

    void repositoryWrites() {
        const CustomerEntity asha = storeCustomer("c-asha", 7);
        const CustomerEntity zero = storeCustomer("c-zero", std::nullopt);
        const BranchEntity main = storeBranch("b-main", 3);
        const ProductEntity rice = storeProduct("p-rice", 11);
        SaleRepository repo;

        Sale s;
        Customer byId;
        byId.id = 7; // found by server id when the uuid is not stored
        byId.uuid = "elsewhere";
        s.customer = byId;
        Branch branch = BranchKind::toModel(main);
        s.branch = branch;
        s.invoiceNo = "INV-B3-00001";
        // The 120 milliseconds are there on purpose: the date is compared whole after the round
        // trip, so a store that kept only seconds would fail.
        s.saleDate = QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9, 120), Qt::LocalTime);
        // One line with a product and one without, as both must be storable. Their totals, 2 × 50
        // and 1 × 5, make the 105 below.
        s.items = {line(ProductKind::toModel(rice), 2, 50), line(std::nullopt, 1, 5)};
        s.total = 105;
        repo.createLocal(s);
        SaleEntity e = SaleKind::liveNewestFirst().front();
        QVERIFY(!e.uuid.isEmpty());
        // A sale made here must start out unsynced and without a server id; otherwise the next
        // push would have no reason to send it.
        QVERIFY(!e.synced && !e.serverId);
        // Ids are signed in the entities and unsigned in the links, and QCOMPARE wants both sides
        // of one type, hence the casts.
        QCOMPARE(e.customer.targetId(), std::uint64_t(asha.id));
        QCOMPARE(e.branch.targetId(), std::uint64_t(main.id));
        QCOMPARE(e.items.size(), std::size_t(2));
        QCOMPARE(e.items.items()[0].product.targetId(), std::uint64_t(rice.id));
        QCOMPARE(repo.getUnsyncedCount(), 1);

        // A walk-in customer (no server id, a uuid not stored) stays unlinked, even though a
        // stored customer has no server id either.
        Sale walkIn = SaleKind::toModel(e);
        // Both ways of finding a customer must miss. If an absent server id were compared with an
        // absent one, this customer would be linked to "c-zero".
        Customer w;
        w.uuid = "walkin-1";
        w.name = "Walk-in Customer";
        walkIn.customer = w;
        walkIn.items = {line(std::nullopt, 3, 1)};
        repo.updateLocal(walkIn);
        // Read again, because e is a copy taken before the update. A target id of 0 is ObjectBox's
        // way of saying that nothing is linked.
        e = *SaleKind::findByUuid(walkIn.uuid);
        QCOMPARE(e.customer.targetId(), std::uint64_t(0));
        Q_UNUSED(zero);
        // Lines replaced by an update are removed from the store, not left detached.
        QCOMPARE(e.items.size(), std::size_t(1));
        // Counts the lines of the whole store: the single new one is left, and the two from the
        // first version are gone.
        QCOMPARE(ObjectBoxStore::store().box<SaleItemEntity>().count(), std::uint64_t(1));

        // An empty search lists everything, and only one sale is stored. Its branch was not
        // touched by the edit and must still be there.
        const Sale back = repo.loadNow(QString()).items.first();
        QCOMPARE(back.saleDate, s.saleDate);
        QCOMPARE(back.items.first().quantity, 3.0);
        QCOMPARE(back.branch->id, 3);
    }

    void numberSearch() {
        SaleRepository repo;
        for (const char* n : {"INV-B1-00003", "INV-B12-00003", "INV-B2-00001", " X"}) {
            Sale s;
            s.invoiceNo = QString::fromLatin1(n);
            repo.createLocal(s);
        }
        auto found = [&](const QString& search) {
            QStringList numbers;
            for (const Sale& s : repo.loadNow(search).items) numbers << s.invoiceNo.value_or(QString());
            return numbers;
        };
        // The case of the letters does not matter, and "inv-b1" is also the beginning of
        // "INV-B12". Both are found, with the one stored later in front.
        QCOMPARE(found("inv-b1"), QStringList({"INV-B12-00003", "INV-B1-00003"}));
        // A search of nothing but spaces counts as no search and lists all four.
        QCOMPARE(found("   ").size(), 4);
        QCOMPARE(found(" x"), QStringList({" X"}));
        // A write after the keys were built is found at once.
        Sale late;
        late.invoiceNo = "INV-B1-00004";
        repo.createLocal(late);
        // The text may match in the middle of a number. The hyphen shuts out "INV-B12-00003", and
        // the newest hit comes first.
        QCOMPARE(found("b1-").first(), QString("INV-B1-00004"));
    }

    // Typing on looks among the last hits; a deletion, another text or a write between two
    // keystrokes finds the rows from every key again.
    void searchTypedOnFindsTheRightRows() {
        // Shared by all the steps, because the test is about what the repository keeps from one
        // search to the next. The steps therefore depend on their order.
        SaleRepository repo;
        for (const char* n : {"INV-B1-00001", "INV-B2-00002", "EST-00003", "INV-B1-00004"}) {
            Sale s;
            // The uuid equals the number, which lets the write helper below delete a sale by its
            // number alone.
            s.uuid = QString::fromLatin1(n);
            s.invoiceNo = QString::fromLatin1(n);
            repo.createLocal(s);
        }
        const auto write = [&](const QString& number, bool deleted) {
            Sale s;
            s.uuid = number;
            s.invoiceNo = number;
            if (deleted) repo.deleteLocal(number);
            else repo.createLocal(s);
        };
        struct Step {
            const char* written; // stored before the keystroke ("-" first: deleted)
            const char* typed;
            QStringList found; // newest first
        };
        // Each step builds on the ones before. INV-B1-00005 arrives between "inv-b1" and
        // "inv-b1-", so looking only among the last hits would miss it; in the next step
        // INV-B1-00004 is deleted and must drop out. Going back to "inv-b1" widens the search
        // again. "0000" is no continuation of "inv-b2", whose one hit would otherwise be the whole
        // answer. The order is that of storing, not of the numbers, so EST-00003 stands before
        // INV-B2-00002.
        const Step steps[] = {
            {"", "inv", {"INV-B1-00004", "INV-B2-00002", "INV-B1-00001"}},
            {"", "inv-b1", {"INV-B1-00004", "INV-B1-00001"}},
            {"INV-B1-00005", "inv-b1-", {"INV-B1-00005", "INV-B1-00004", "INV-B1-00001"}},
            {"-INV-B1-00004", "inv-b1-0", {"INV-B1-00005", "INV-B1-00001"}},
            {"", "inv-b1", {"INV-B1-00005", "INV-B1-00001"}}, // a deletion
            {"", "inv-b2", {"INV-B2-00002"}},
            {"", "0000", {"INV-B1-00005", "EST-00003", "INV-B2-00002", "INV-B1-00001"}}, // another text
            {"EST-00006", "00003", {"EST-00003"}},
            {"", "est", {"EST-00006", "EST-00003"}},
        };
        for (const Step& step : steps) {
            const QString written = QString::fromLatin1(step.written);
            if (!written.isEmpty()) write(written.startsWith('-') ? written.mid(1) : written, written.startsWith('-'));
            QStringList found;
            // The same text is searched in two ways, first as ids that are turned into models,
            // then through loadNow. Both must give the same rows in the same order.
            const std::vector<std::uint64_t> ids = repo.listedIds(QString::fromLatin1(step.typed));
            for (const Sale& s : repo.modelsOf(ids, 0, ids.size())) found << s.invoiceNo.value_or(QString());
            QCOMPARE(found, step.found);
            QStringList loaded;
            for (const Sale& s : repo.loadNow(QString::fromLatin1(step.typed)).items) loaded << s.invoiceNo.value_or(QString());
            QCOMPARE(loaded, step.found);
        }
    }

    // Sales against the server: the push body (branch before customer, push lines with
    // "unit_id" first, the stored links' server ids), then a pull whose nested customer is
    // not stored yet (adopted) and whose lines replace the stored ones.
    void saleSyncRoundTrip() {
        storeBranch("b-main", 3);
        storeCustomer("c-asha", 7);
        const ProductEntity rice = storeProduct("p-rice", 11);
        SaleRepository repo;
        Sale s;
        s.uuid = "sale-1";
        s.branch = BranchKind::toModel(*BranchKind::findByUuid("b-main"));
        s.customer = CustomerKind::toModel(*CustomerKind::findByUuid("c-asha"));
        s.invoiceNo = "INV-B3-00001";
        s.saleDate = QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9, 120), Qt::LocalTime);
        SaleItem l = line(ProductKind::toModel(rice), 2, 50);
        // Set by hand so that the pushed line has a unit to send; the order check on the line's
        // keys starts with it.
        l.unitId = 4;
        s.items = {l};
        repo.createLocal(s);

        QVERIFY((sync<SaleSyncServiceImpl, SaleService>().ok()));
        // Reads what the fake server kept from the push, so the checks see the body as it was
        // sent.
        const Json body = FakeSyncRoutes::find(*_server, "sales", "sale-1");
        QCOMPARE(keysOf(body).mid(0, 8), QStringList({"id", "uuid", "shop_id", "branch_id", "customer_id",
                                                      "account_head_id", "invoice_no", "sale_date"}));
        QCOMPARE(body["branch_id"], Json(3));
        QCOMPARE(body["customer_id"], Json(7));
        // An absent value is sent as an explicit null, and its key keeps its place in the body.
        QVERIFY(body["account_head_id"].is_null());
        // The local time goes out as it stands, with milliseconds and without a zone offset.
        QCOMPARE(body["sale_date"], Json("2025-03-05T14:07:09.120"));
        QCOMPARE(keysOf(body["items"][0]).mid(0, 2), QStringList({"unit_id", "product_id"}));
        QCOMPARE(body["items"][0]["product_id"], Json(11));
        QCOMPARE(body["deleted"], Json(false));
        const SaleEntity pushed = *SaleKind::findByUuid("sale-1");
        // The answer to the push must be written back into the store: the record is marked as
        // synced and takes the server's id.
        QVERIFY(pushed.synced && pushed.serverId);

        Json remote = body;
        // The pushed body is reused with the same uuid, so the pull meets the stored sale. One
        // more than the stored time makes the server's copy the newer one.
        remote["updated_at"] = pushed.updatedAt + 1;
        remote["invoice_no"] = "INV-B3-00077";
        remote["customer"] = Json::parse(R"({"id": 8, "uuid": "c-new", "name": "Ravi", "phone": "97", "updated_at": 3})");
        remote["items"] = Json::parse(R"([{"qty": 1, "price": 9}, {"qty": 2, "price": 4}])");
        FakeSyncRoutes::put(*_server, "sales", remote);
        QVERIFY((sync<SaleSyncServiceImpl, SaleService>().ok()));
        const SaleEntity pulled = *SaleKind::findByUuid("sale-1");
        QCOMPARE(pulled.invoiceNo, QString("INV-B3-00077"));
        QCOMPARE(pulled.customer.target()->uuid, QString("c-new"));
        QVERIFY(CustomerKind::findByUuid("c-new")->synced);
        QCOMPARE(pulled.items.size(), std::size_t(2));
        // Again a count over the whole store: two pulled lines, with the line pushed earlier
        // removed.
        QCOMPARE(ObjectBoxStore::store().box<SaleItemEntity>().count(), std::uint64_t(2));
        // A number that came in by a pull counts like a local one: 77 leads to 78.
        QCOMPARE(repo.getNextInvoice(3), QString("INV-B3-00078"));
    }

    // A bill line on its product's base unit made here (no server id yet, as the counter adds
    // it) is pushed on that unit's server id once a synchronisation gave it one: the unit of
    // the line, not the unit its product names now. Sales, estimates and purchases alike.
    void lineOnAUnitMadeHere_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("productUnitChanged"); // the product's base unit is Kg since
        QTest::newRow("sale") << "sales" << false;
        QTest::newRow("estimate") << "estimates" << false;
        QTest::newRow("purchase") << "purchases" << false;
        QTest::newRow("sale, its product on another unit since") << "sales" << true;
    }
    void lineOnAUnitMadeHere() {
        QFETCH(QString, kind);
        QFETCH(bool, productUnitChanged);
        // No server id is given, which is the state of a unit not yet synchronised.
        UnitEntity jar{.uuid = "u-jar", .code = "JAR", .name = "Jar", .status = true, .updatedAt = 1};
        UnitKind::put(jar);
        ProductEntity honey = storeProduct("p-honey", 11);
        honey.unit.setTargetId(static_cast<std::uint64_t>(jar.id));
        ProductKind::put(honey);
        // Read back from the store so that the model is built from the product with its unit link
        // in place.
        DocumentItemUI item = lineOfProduct(ProductKind::toModel(*ProductKind::findByUuid("p-honey")));
        // The line can't carry a server id the unit does not have yet. The document is stored in
        // this state, so the push has to find the id later through the unit itself.
        QVERIFY(!item.unitId);
        item.qty = 3;
        item.calculate();
        const QList<DocumentLine> lines{item.toModel()};
        if (kind == "sales") SaleRepository().createLocal(Sale{.uuid = "doc-1", .items = lines});
        if (kind == "estimates") EstimateRepository().createLocal(Estimate{.uuid = "doc-1", .items = lines});
        if (kind == "purchases") PurchaseRepository().createLocal(Purchase{.uuid = "doc-1", .items = lines});

        // Stands for the unit's own synchronisation. The entity keeps its local id, so put updates
        // the same unit and the stored line still belongs to it.
        jar.serverId = 21; // synchronised
        UnitKind::put(jar);
        if (productUnitChanged) {
            UnitEntity kg{.uuid = "u-kg", .serverId = 5, .code = "KG", .name = "Kg", .status = true, .updatedAt = 1};
            UnitKind::put(kg);
            // The product now names Kg, with server id 5. A push that took the unit from the
            // product would send 5 where 21 is expected.
            honey.unit.setTargetId(static_cast<std::uint64_t>(kg.id));
            ProductKind::put(honey);
        }
        if (kind == "sales") QVERIFY((sync<SaleSyncServiceImpl, SaleService>().ok()));
        if (kind == "estimates") QVERIFY((sync<EstimateSyncServiceImpl, EstimateService>().ok()));
        if (kind == "purchases") QVERIFY((sync<PurchaseSyncServiceImpl, PurchaseService>().ok()));
        // The kind's name is also the name of its collection on the server, so one lookup serves
        // all three.
        const Json pushed = FakeSyncRoutes::find(*_server, kind, "doc-1")["items"][0];
        QCOMPARE(pushed["unit_id"], Json(21));
        QCOMPARE(pushed["product_id"], Json(11));
        // Purchase lines call the amount "qty", the other two "quantity".
        QCOMPARE(pushed[kind == "purchases" ? "qty" : "quantity"], Json(3.0));
    }

    // A sale stored with amounts of more than two decimals (as earlier versions wrote them)
    // reads back unchanged and stays so in the store; its push carries every amount in paise
    // and the quantities as they are.
    void amountsArePushedInPaise() {
        storeBranch("b-main", 3);
        const ProductEntity rice = storeProduct("p-rice", 11);
        SaleRepository repo;
        Sale s;
        s.uuid = "sale-old";
        s.branch = BranchKind::toModel(*BranchKind::findByUuid("b-main"));
        s.invoiceNo = "INV-B3-00001";
        // Half of 2.01 is 1.005, which a double holds as slightly less. Simply rounding the binary
        // value to two places would give 1.0, while 1.01 is expected below.
        SaleItem l = line(ProductKind::toModel(rice), 0.5, 2.01);
        l.discount = 0.0049;
        s.items = {l, l, l};
        s.subtotal = 3.015;
        s.total = 3.015;
        s.paidAmount = 96.66666666666667;
        repo.createLocal(s);
        // Reads the store anew at each call, so the checks after the push see what the
        // synchronisation left there.
        const auto stored = [] { return SaleKind::toModel(*SaleKind::findByUuid("sale-old")); };
        QCOMPARE(stored().items.value(0).total, 0.5 * 2.01);
        QCOMPARE(stored().paidAmount, 96.66666666666667);

        QVERIFY((sync<SaleSyncServiceImpl, SaleService>().ok()));
        const Json body = FakeSyncRoutes::find(*_server, "sales", "sale-old");
        // Compared as text, so that leftover digits such as 96.67000000000002 would show.
        QCOMPARE(body["paid_amount"].dump(), std::string("96.67"));
        QCOMPARE(body["subtotal"].dump(), std::string("3.02"));
        // Each amount is rounded by itself, not added up from rounded lines: 3.015 goes out as
        // 3.02, although three lines of 1.01 come to 3.03.
        QCOMPARE(body["total"].dump(), std::string("3.02"));
        const Json& item = body["items"][0];
        QCOMPARE(item["quantity"].dump(), std::string("0.5"));
        QCOMPARE(item["price"].dump(), std::string("2.01"));
        // 0.0049 is under half a paisa and becomes zero, still written as a decimal number.
        QCOMPARE(item["discount"].dump(), std::string("0.0"));
        QCOMPARE(item["total"].dump(), std::string("1.01"));
        // Sent rounded, kept as written.
        QCOMPARE(stored().items.value(0).total, 0.5 * 2.01);
        QCOMPARE(stored().subtotal, 3.015);
        QCOMPARE(stored().paidAmount, 96.66666666666667);
    }

    // The server's number replaces the return's own when the answer carries one, and only then.
    void returnTakesServerNumber() {
        SaleReturnRepository repo;
        for (const char* uuid : {"r-numbered", "r-plain"}) {
            SaleReturn r;
            r.uuid = QString::fromLatin1(uuid);
            r.invoiceNo = "RET-INV-B3-00001-1718000000000";
            repo.createLocal(r);
        }
        // Takes the place of the route init installed for this path. It sends back the pushed
        // record with an id, changing the number for one return and leaving the key out for the
        // other.
        _server->addRoute("POST", "/sale-returns-upsert", [](const testsupport::FakeRequest& req) {
            Json data = req.json();
            data["id"] = 40;
            if (data["uuid"] == "r-numbered") data["invoice_no"] = "SR-0009";
            else data.erase("invoice_no");
            return testsupport::FakeResponse::json(Json{{"data", data}});
        });
        const SyncOutcome outcome = sync<SaleReturnSyncServiceImpl, SaleReturnService>();
        QCOMPARE(outcome.pushed, 2);
        QCOMPARE(SaleReturnKind::findByUuid("r-numbered")->invoiceNo, QString("SR-0009"));
        QCOMPARE(SaleReturnKind::findByUuid("r-plain")->invoiceNo, QString("RET-INV-B3-00001-1718000000000"));
        // An answer without a number still completes the push; only the number stays as it was.
        QVERIFY(SaleReturnKind::findByUuid("r-plain")->synced);
    }

    // A return links its sale by uuid, else by server id; the repository answers the stored
    // returns of a sale; a pulled return adopts its nested sale.
    void returnLinksItsSale() {
        SaleRepository sales;
        Sale s;
        s.uuid = "sale-9";
        s.invoiceNo = "INV-B3-00009";
        sales.createLocal(s);
        // createLocal gives no server id, so 99 is written into the stored sale directly. The
        // return below has to find the sale by it.
        SaleEntity stored = *SaleKind::findByUuid("sale-9");
        stored.serverId = 99;
        SaleKind::put(stored);

        SaleReturnRepository returns;
        SaleReturn byId;
        Sale ref;
        ref.id = 99;
        ref.uuid = "unknown";
        byId.sale = ref;
        byId.invoiceNo = "RET-1";
        returns.createLocal(byId);
        // byId has no uuid of its own, so creating from this copy makes a second return and does
        // not overwrite the first.
        SaleReturn gone = byId;
        gone.invoiceNo = "RET-2";
        returns.createLocal(gone);
        // The uuids were given inside createLocal and are not known here, so the second return is
        // looked up by its number. The search key is in lower case, hence "ret-2".
        const std::vector<SaleReturnEntity> live = SaleReturnKind::liveNewestFirst();
        const auto second = std::find_if(live.begin(), live.end(), [](const SaleReturnEntity& e) {
            return SaleReturnKind::searchKey(e).contains("ret-2");
        });
        QVERIFY(second != live.end());
        returns.deleteLocal(second->uuid);
        // Both returns belong to the sale, but the deleted RET-2 must not be among the answers.
        const QList<SaleReturn> of = returns.returnsOfSale("sale-9");
        QCOMPARE(of.size(), 1);
        QCOMPARE(of.first().invoiceNo, QString("RET-1"));
        QCOMPARE(of.first().sale->invoiceNo, QString("INV-B3-00009"));
        QVERIFY(of.first().sale->items.isEmpty());

        FakeSyncRoutes::put(*_server, "sale-returns", Json::parse(R"({"uuid": "r-srv", "updated_at": 9,
            "sale": {"uuid": "sale-srv", "id": 500, "invoice_no": "INV-B4-00001", "updated_at": 8}})"));
        QVERIFY((sync<SaleReturnSyncServiceImpl, SaleReturnService>().ok()));
        QCOMPARE(SaleReturnKind::findByUuid("r-srv")->sale.target()->uuid, QString("sale-srv"));
        // The sale that came nested in the return is a full member of the store: its number counts
        // for branch 4, and 1 leads to 2.
        QCOMPARE(SaleRepository().getNextInvoice(4), QString("INV-B4-00002"));
    }

    // Estimates carry their conversion marks through the pull and send them back in their
    // place in the body ("is_converted" and "converted_sale_id" before "items").
    void estimateSync() {
        // The mark arrives as the number 1 and must be read as true; it goes back further down as
        // a JSON boolean.
        FakeSyncRoutes::put(*_server, "estimates", Json::parse(R"({"uuid": "e-1", "estimate_no": "EST-B3-00004",
            "is_converted": 1, "converted_sale_id": 77, "updated_at": 5, "items": [{"quantity": 2}]})"));
        QVERIFY((sync<EstimateSyncServiceImpl, EstimateService>().ok()));
        EstimateEntity e = *EstimateKind::findByUuid("e-1");
        QVERIFY(e.isConverted);
        QCOMPARE(e.convertedSaleId, 77);
        QCOMPARE(EstimateRepository().getNextEstimateNo(3), QString("EST-B3-00005"));

        Estimate edited = EstimateKind::toModel(e);
        edited.isConverted = false;
        // Both marks are taken back together, and the push must say so with false and null.
        edited.convertedSaleId.reset();
        EstimateRepository().updateLocal(edited);
        QVERIFY((sync<EstimateSyncServiceImpl, EstimateService>().ok()));
        const Json body = FakeSyncRoutes::find(*_server, "estimates", "e-1");
        const QStringList keys = keysOf(body);
        // Checks that the keys are direct neighbours. If both were missing, the sides would be 0
        // and -1, so the comparison would still fail.
        QCOMPARE(keys.indexOf("converted_sale_id") + 1, keys.indexOf("items"));
        QCOMPARE(body["is_converted"], Json(false));
        QVERIFY(body["converted_sale_id"].is_null());
        // The sale body has these keys; an estimate's body must not.
        QVERIFY(!keys.contains("account_head_id") && !keys.contains("paid_amount"));
    }

    // The console reaches the three lists through their slots, titled as the cards read.
    void consoleSlots() {
        for (SyncKind kind : {SyncKind::sales, SyncKind::saleReturns, SyncKind::estimates}) {
            std::shared_ptr<SyncableList> list = SyncRegistry::instance().obtain(kind);
            QVERIFY(list);
            QCOMPARE(list->syncKind(), kind);
            // init has cleared the preferences and the store, and this test has not synchronised
            // anything, so the text must be the one for a list without a last time.
            QCOMPARE(list->lastSyncText(), QString("Never synced"));
        }
        QCOMPARE(syncKindTitle(SyncKind::saleReturns), QString("Sale Returns"));
    }
};

// Sets up the application object and runs the slots. The moc file has to be included after it,
// because the Q_OBJECT class is defined in a source file; without the include its meta-object code
// would be missing at link time.
QTEST_MAIN(TestDocumentData)
#include "tst_document_data.moc"
