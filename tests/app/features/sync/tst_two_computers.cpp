// Two or three computers of one shop against one server, each with its own home (store,
// preferences and device id) and clock: what one sends, even long after it was written, reaches
// the others, and the newer change wins on the server and on every computer, for a master kind
// and for a document kind alike (both go through the one synchronisation engine), through
// uploads and pulls that fail.
#include <QtTest>

#include "app/core/data/kind_checks.h"
#include "support/await_task.h"
#include "core/api/api_client.h"
#include "core/data/device_stamp.h"
#include "core/data/pull_mark.h"
#include "core/device/device_info.h"
#include "core/objectbox/object_box_store.h"
#include "features/customers/customer_repository_mobile.h"
#include "objectbox.g.h"
#include "features/customers/customer_sync_service_mobile.h"
#include "features/products/product_repository_mobile.h"
#include "features/products/product_sync_service_mobile.h"
#include "features/sales/sale_repository_mobile.h"
#include "features/sales/sale_sync_service_mobile.h"
#include "features/sales_return/sale_return_repository_mobile.h"
#include "features/units/unit_repository_mobile.h"
#include "features/vouchers/voucher_repository.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/fake_sync_routes.h"
#include "support/test_environment.h"

#include <QRandomGenerator>

#include <map>
#include <set>

using testsupport::awaitTask;
using testsupport::FakeRequest;
using testsupport::FakeServer;
using testsupport::FakeSyncRoutes;
using jsonio::Json;

namespace {

// A kind as the walks use it: one text of a record written, edited and read on a computer and
// on the server. Customers carry it in their phone, sales in their notes.
struct Customers {
    static constexpr const char* path = "customers";
    static void write(const QString& uuid, const QString& text) {
        CustomerRepository().createLocal(Customer{.uuid = uuid, .name = QStringLiteral("Lake Stores"), .phone = text});
    }
    static void remove(const QString& uuid) { QVERIFY(CustomerRepository().deleteLocal(uuid)); }
    static std::optional<CustomerEntity> stored(const QString& uuid) { return CustomerKind::findByUuid(uuid); }
    static QString textOf(const CustomerEntity& e) { return e.phone; }
    static QString serverText(const Json& record) { return jsonio::fromJsonString(record.at("phone")); }
    static SyncOutcome sync() { return kindchecks::syncOnce<CustomerSyncServiceImpl, CustomerService>(); }
    static const data::SyncKindSpec& spec() { return CustomerKind::spec(); }
};

struct Sales {
    static constexpr const char* path = "sales";
    static void write(const QString& uuid, const QString& text) {
        SaleRepository().createLocal(Sale{.uuid = uuid, .saleDate = QDateTime::currentDateTime(), .notes = text});
    }
    static void remove(const QString& uuid) { QVERIFY(SaleRepository().deleteLocal(uuid)); }
    static std::optional<SaleEntity> stored(const QString& uuid) { return SaleKind::findByUuid(uuid); }
    static QString textOf(const SaleEntity& e) { return e.notes.value_or(QString()); }
    static QString serverText(const Json& record) { return jsonio::fromJsonString(record.at("notes")); }
    static SyncOutcome sync() { return kindchecks::syncOnce<SaleSyncServiceImpl, SaleService>(); }
    static const data::SyncKindSpec& spec() { return SaleKind::spec(); }
};

// One kind's synchronisation through the engine, as its list runs it.
template <class K> SyncOutcome syncKind() {
    data::SyncEngine<K> engine(std::make_shared<data::RestSyncService<typename K::Model>>(K::spec()));
    const data::SyncProgress none;
    return awaitTask(engine.sync(none));
}

// A record that links to another made on the same computer: how each is made, synchronised and
// sent, and what the link names on the server and on another computer.
struct LinkCase {
    const char* linkedPath;              // the linked kind's route, its upload refused once
    SyncKind linkedKind;
    SyncOutcome (*syncLinked)();
    SyncOutcome (*syncLinking)();
    const char* linkingPath;
    int (*pending)();                    // the linking kind's records not sent
    void (*make)();                      // the linked record "L", then "R" linking to it
    Json (*sentLink)(const Json& r);     // the link's server id in the server's copy of R
    QString (*heldLink)();               // the uuid R links to in this computer's store
};

Customer customerL() { return Customer{.uuid = QStringLiteral("L"), .name = QStringLiteral("Lake Stores"), .phone = QStringLiteral("9000000001")}; }
SaleItem lineOf(std::optional<Product> product, std::optional<QString> unitUuid = std::nullopt) {
    SaleItem line;
    line.product = std::move(product);
    line.unitUuid = std::move(unitUuid);
    line.quantity = 2;
    line.price = 40;
    line.total = 80;
    return line;
}
Product productL() {
    Product p;
    p.uuid = QStringLiteral("L");
    p.translations.insert(QStringLiteral("en"), QStringLiteral("Rice"));
    return p;
}
QString uuidOf(const auto& target) { return target ? target->uuid : QStringLiteral("none"); }

const LinkCase kLinkCases[] = {
    {"customers", SyncKind::customers, syncKind<CustomerKind>, syncKind<SaleKind>, "sales", SaleKind::countUnsynced,
     [] {
         CustomerRepository().createLocal(customerL());
         SaleRepository().createLocal(Sale{.uuid = QStringLiteral("R"), .customer = customerL(), .saleDate = QDateTime::currentDateTime()});
     },
     [](const Json& r) { return r.value("customer_id", Json()); },
     [] { return uuidOf(SaleKind::findByUuid("R")->customer.target()); }},
    {"customers", SyncKind::customers, syncKind<CustomerKind>, syncKind<ReceiptKind>, "receipts", ReceiptKind::countUnsynced,
     [] {
         CustomerRepository().createLocal(customerL());
         ReceiptRepository().createLocal(Receipt{.uuid = QStringLiteral("R"), .customer = customerL(), .amount = 40,
                                                 .date = QDateTime::currentDateTime()});
     },
     [](const Json& r) { return r.value("customer_id", Json()); },
     [] { return uuidOf(ReceiptKind::findByUuid("R")->customer.target()); }},
    {"sales", SyncKind::sales, syncKind<SaleKind>, syncKind<SaleReturnKind>, "sale-returns", SaleReturnKind::countUnsynced,
     [] {
         const Sale sale{.uuid = QStringLiteral("L"), .saleDate = QDateTime::currentDateTime(), .total = 80,
                         .items = {lineOf(std::nullopt)}};
         SaleRepository().createLocal(sale);
         SaleReturnRepository().createLocal(SaleReturn{.uuid = QStringLiteral("R"), .sale = sale,
                                                       .returnDate = QDateTime::currentDateTime()});
     },
     [](const Json& r) { return r.value("sale_id", Json()); },
     [] { return uuidOf(SaleReturnKind::findByUuid("R")->sale.target()); }},
    {"products", SyncKind::products, syncKind<ProductKind>, syncKind<SaleKind>, "sales", SaleKind::countUnsynced,
     [] {
         ProductRepository().createLocal(productL());
         SaleRepository().createLocal(Sale{.uuid = QStringLiteral("R"), .saleDate = QDateTime::currentDateTime(),
                                           .items = {lineOf(productL())}});
     },
     [](const Json& r) { return r.at("items").at(0).value("product_id", Json()); },
     [] { return uuidOf(SaleKind::findByUuid("R")->items.begin()->product.target()); }},
    {"units", SyncKind::units, syncKind<UnitKind>, syncKind<SaleKind>, "sales", SaleKind::countUnsynced,
     [] {
         UnitRepository().createLocal(Unit{.uuid = QStringLiteral("L"), .code = QStringLiteral("bx"), .name = QStringLiteral("Box")});
         SaleRepository().createLocal(Sale{.uuid = QStringLiteral("R"), .saleDate = QDateTime::currentDateTime(),
                                           .items = {lineOf(std::nullopt, QStringLiteral("L"))}});
     },
     [](const Json& r) { return r.at("items").at(0).value("unit_id", Json()); },
     [] { return SaleKind::findByUuid("R")->items.begin()->unitUuid.value_or(QStringLiteral("none")); }},
};

// The program keeps one store folder for its run; each computer opens its own instead.
QString g_storeFolder;
QCoro::Task<std::unique_ptr<objectstore::Store>> openComputersStore(QString) {
    const QString folder = g_storeFolder;
    co_return co_await openStore(folder);
}

// Waits for the clock to move on, so that the next write is newer than the last (a
// millisecond at most).
void tick() {
    const qint64 from = data::nowMillis();
    while (data::nowMillis() <= from) {
    }
}

} // namespace

class TestTwoComputers : public QObject {
    Q_OBJECT

    testsupport::FakePluginRegistry _plugins;
    std::unique_ptr<FakeServer> _server;
    std::map<QString, std::unique_ptr<testsupport::TestEnvironment>> _computers;
    std::map<QString, qint64> _clockShift; // how far each computer's clock runs ahead (ms)

    // Moves to computer `name` ("A", "B" or "C"): its store, its preferences, its device id and
    // its clock.
    void use(const QString& name) {
        ObjectBoxStore::close();
        auto& home = _computers[name];
        if (!home) home = std::make_unique<testsupport::TestEnvironment>();
        home->enter();
        data::setClockShiftForTests(_clockShift[name]);
        g_storeFolder = home->home() + QStringLiteral("/store");
        DeviceInfo::resetForTesting();
        awaitTask(DeviceInfo::init());
        awaitTask(ObjectBoxStore::init());
    }

    // Runs a walk: steps such as "B write x B1", "A edit r newer", "A delete r", "A sync",
    // "A sync pull-fails" (the server answers its pull with 500), "A sync upload-fails" (the
    // server refuses its first upload), "C clock -300000" (its clock runs 5 minutes behind),
    // "tick" (the clock moves on), each on the computer it names.
    template <class K> void walk(const QString& steps) {
        for (const QString& step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList word = step.simplified().split(QLatin1Char(' '));
            if (word[0] == "tick") {
                tick();
                continue;
            }
            if (word[1] == "clock") _clockShift[word[0]] = word[2].toLongLong();
            use(word[0]);
            if (word[1] == "clock") continue;
            if (word[1] == "sync") {
                const QString fault = word.value(2);
                testsupport::FakeFault refused;
                refused.status = 500;
                refused.times = 1;
                if (fault == "pull-fails") _server->setFault("GET", QStringLiteral("/%1-changed").arg(K::path), refused);
                else if (fault == "upload-fails") _server->setFault("POST", QStringLiteral("/%1-upsert").arg(K::path), refused);
                const SyncOutcome outcome = K::sync();
                _server->clearFaults();
                if (fault.isEmpty()) QVERIFY2(outcome.ok(), qPrintable(step + ": " + outcome.errors.join('\n')));
                else QVERIFY2(!outcome.ok(), qPrintable(step + ": did not fail"));
            } else if (word[1] == "write" || word[1] == "edit") {
                K::write(word[2], word[3]);
            } else if (word[1] == "delete") {
                K::remove(word[2]);
            } else {
                QFAIL(qPrintable("unknown step " + step));
            }
        }
    }

    // What a computer holds of each uuid of `expected`: its text, "-" when deleted, none when
    // it holds no such record.
    template <class K> void verifyHolds(const QString& name, const std::map<QString, QString>& expected) {
        use(name);
        for (const auto& [uuid, text] : expected) {
            const auto e = K::stored(uuid);
            QVERIFY2(e, qPrintable(name + " lacks " + uuid));
            QCOMPARE(e->deleted ? QStringLiteral("-") : K::textOf(*e), text);
            QVERIFY2(e->synced, qPrintable(name + " still has " + uuid + " to send"));
        }
    }
    template <class K> void verifyServerHolds(const std::map<QString, QString>& expected) {
        for (const auto& [uuid, text] : expected) {
            const Json record = FakeSyncRoutes::find(*_server, K::path, uuid);
            QVERIFY2(!record.is_null(), qPrintable("the server lacks " + uuid));
            QCOMPARE(record.value("deleted", false) ? QStringLiteral("-") : K::serverText(record), text);
        }
    }

    template <class K> void runWalk() {
        QFETCH(QString, steps);
        QFETCH(QString, expected);
        std::map<QString, QString> holds;
        for (const QString& pair : expected.split(QLatin1Char(' '))) holds[pair.section('=', 0, 0)] = pair.section('=', 1);
        walk<K>(steps);
        if (QTest::currentTestFailed()) return;
        verifyServerHolds<K>(holds);
        QStringList names;
        for (const auto& [name, home] : _computers) names << name;
        for (const QString& name : names) verifyHolds<K>(name, holds);
    }

private slots:
    void init() {
        ObjectBoxStore::setOpenerForTests(openComputersStore);
        _server = std::make_unique<FakeServer>();
        FakeSyncRoutes::install(*_server);
        QVERIFY(_server->listen());
        ApiClient::instance().setBaseUrl(_server->baseUrl());
        ApiClient::instance().setTimeout(std::chrono::milliseconds(3000));
    }
    void cleanup() {
        ObjectBoxStore::close();
        DeviceInfo::resetForTesting();
        data::setClockShiftForTests(0);
        _clockShift.clear();
        ObjectBoxStore::setOpenerForTests(nullptr);
        _computers.clear();
        _server.reset();
    }

    void bothEndWithTheSameRecords_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("expected"); // uuid=text, "-" for deleted
        // The record shared by the later walks, made on A and taken by B.
        const QString shared = QStringLiteral("A write r first; A sync; B sync;");
        for (const char* kind : {"customers", "sales"}) {
            QTest::addRow("%s: made earlier, sent later", kind)
                << kind << "B write x fromB; tick; A write y fromA; A sync; B sync; A sync" << "x=fromB y=fromA";
            QTest::addRow("%s: made earlier, sent later, then synced twice", kind)
                << kind << "B write x fromB; tick; A write y fromA; A sync; B sync; B sync; A sync; A sync"
                << "x=fromB y=fromA";
            QTest::addRow("%s: an older edit sent later", kind)
                << kind << shared + "B edit r older; tick; A edit r newer; A sync; B sync; A sync" << "r=newer";
            QTest::addRow("%s: a newer edit sent later", kind)
                << kind << shared + "A edit r older; tick; B edit r newer; A sync; B sync; A sync" << "r=newer";
            QTest::addRow("%s: an older deletion sent later", kind)
                << kind << shared + "B delete r; tick; A edit r newer; A sync; B sync; A sync" << "r=newer";
            QTest::addRow("%s: a newer deletion sent later", kind)
                << kind << shared + "A edit r older; tick; B delete r; A sync; B sync; A sync" << "r=-";
            QTest::addRow("%s: an older edit meets a deletion", kind)
                << kind << shared + "B edit r older; tick; A delete r; A sync; B sync; A sync" << "r=-";
            // C works offline for a while; A and B work and sync, then C: A and B still get what
            // C wrote before their newest records.
            QTest::addRow("%s: three computers, one sends late", kind)
                << kind
                << "A write r first; A write d first; A sync; B sync; C sync;"
                   "C write x fromC; C edit r byC; C delete d; tick; A write y fromA; A sync; B write z fromB; B sync;"
                   "C sync; A sync; B sync; A sync; B sync; C sync"
                << "r=byC d=- x=fromC y=fromA z=fromB";
            QTest::addRow("%s: an upload that failed once, a newer one through", kind)
                << kind << "A write x first; tick; A write y second; A sync upload-fails; B sync; A sync; B sync"
                << "x=first y=second";
            QTest::addRow("%s: a failed pull sends no older edit", kind)
                << kind << shared + "B edit r older; tick; A edit r newer; A sync; B sync pull-fails; B sync; A sync"
                << "r=newer";
            QTest::addRow("%s: an edit on a clock behind", kind)
                << kind << shared + "B clock -300000; B edit r behind; B sync; A sync" << "r=behind";
        }
    }
    void bothEndWithTheSameRecords() {
        QFETCH(QString, kind);
        if (kind == "customers") runWalk<Customers>();
        else runWalk<Sales>();
    }

    // Random walks of writes, edits, deletions and syncs on three computers whose clocks differ
    // (B's runs 5 minutes behind, C's 2 minutes ahead), some pulls failing, against a model that
    // keeps each record's changes with the times they were stamped: once every computer has
    // synced in turn, the server and all three hold the newest change (of two with the same
    // time, the same one everywhere; a record deleted before it was ever sent may be missing
    // where it never went).
    void randomWalksEndAsTheNewestChangeSays() {
        const QStringList computers = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        for (int seed = 1; seed <= 12; ++seed) {
            cleanup();
            init();
            QRandomGenerator random(seed);
            QString steps = QStringLiteral("B clock -300000; C clock 120000;");
            walk<Customers>(steps);
            // Per uuid, the newest time stamped and the texts stamped with it ("-" for deleted).
            std::map<QString, std::pair<qint64, std::set<QString>>> newest;
            std::map<QString, std::set<QString>> live; // per computer, the uuids it holds live
            int made = 0;
            const auto record = [&](const QString& uuid, const QString& text) {
                const auto e = Customers::stored(uuid);
                QVERIFY(e);
                auto& [at, texts] = newest[uuid];
                if (e->updatedAt > at) texts.clear();
                if (e->updatedAt >= at) {
                    at = e->updatedAt;
                    texts.insert(text);
                }
            };
            for (int i = 0; i < 45; ++i) {
                const QString on = computers[random.bounded(3)];
                const int what = random.bounded(10);
                std::set<QString>& held = live[on];
                QString step;
                if (what < 3 || (what < 8 && held.empty())) {
                    const QString uuid = QStringLiteral("r%1").arg(++made);
                    const QString text = QStringLiteral("%1%2").arg(on).arg(i);
                    step = QStringLiteral("%1 write %2 %3").arg(on, uuid, text);
                    walk<Customers>(step);
                    record(uuid, text);
                    held.insert(uuid);
                } else if (what < 8) {
                    const QString uuid = *std::next(held.begin(), random.bounded(int(held.size())));
                    if (what < 6) {
                        const QString text = QStringLiteral("%1%2").arg(on).arg(i);
                        step = QStringLiteral("%1 edit %2 %3").arg(on, uuid, text);
                        walk<Customers>(step);
                        record(uuid, text);
                    } else {
                        step = QStringLiteral("%1 delete %2").arg(on, uuid);
                        walk<Customers>(step);
                        record(uuid, QStringLiteral("-"));
                        held.erase(uuid);
                    }
                } else {
                    step = on + (what == 9 ? QStringLiteral(" sync pull-fails") : QStringLiteral(" sync"));
                    walk<Customers>(step);
                    // What the computer holds live after its sync is what it may edit next.
                    use(on);
                    held.clear();
                    for (const auto& [uuid, change] : newest) {
                        const auto e = Customers::stored(uuid);
                        if (e && !e->deleted) held.insert(uuid);
                    }
                }
                steps += step + QStringLiteral("; tick;");
                if (QTest::currentTestFailed()) return;
                tick();
            }
            walk<Customers>("A sync; B sync; C sync; A sync; B sync; C sync");
            const QByteArray context = QStringLiteral("seed %1: %2").arg(seed).arg(steps).toUtf8();
            for (const auto& [uuid, change] : newest) {
                const Json stored = FakeSyncRoutes::find(*_server, "customers", uuid);
                const QString onServer = stored.is_null() ? QStringLiteral("-")
                                         : stored.value("deleted", false) ? QStringLiteral("-")
                                                                          : Customers::serverText(stored);
                const QStringList newestTexts(change.second.begin(), change.second.end());
                QVERIFY2(change.second.count(onServer),
                         context + " server " + uuid.toUtf8() + "=" + onServer.toUtf8() + ", newest " +
                             newestTexts.join('|').toUtf8());
                for (const QString& name : computers) {
                    use(name);
                    const auto e = Customers::stored(uuid);
                    const QString held = !e || e->deleted ? QStringLiteral("-") : Customers::textOf(*e);
                    QVERIFY2(held == onServer, context + " " + name.toUtf8() + " " + uuid.toUtf8() + "=" + held.toUtf8() +
                                                   ", server " + onServer.toUtf8());
                    QVERIFY2(!e || e->synced, context + " " + name.toUtf8() + " " + uuid.toUtf8() + " unsynced");
                }
            }
        }
    }

    // A sale made on one computer shows on the other with its customer and its line's product,
    // as the server sends them nested, even where the other computer has not taken the
    // customers and products themselves yet.
    void aDocumentArrivesWithItsLinks() {
        use("B");
        Customer lake{.uuid = QStringLiteral("c-lake"), .name = QStringLiteral("Lake Stores"), .phone = QStringLiteral("9000000001")};
        CustomerRepository().createLocal(lake);
        Product rice;
        rice.uuid = QStringLiteral("p-rice");
        rice.translations.insert(QStringLiteral("en"), QStringLiteral("Rice"));
        ProductRepository().createLocal(rice);
        QVERIFY((kindchecks::syncOnce<CustomerSyncServiceImpl, CustomerService>().ok()));
        QVERIFY((kindchecks::syncOnce<ProductSyncServiceImpl, ProductService>().ok()));
        SaleItem line;
        line.product = ProductRepository().liveModelOf(std::nullopt, QStringLiteral("p-rice"));
        line.quantity = 2;
        line.price = 40;
        line.total = 80;
        SaleRepository().createLocal(Sale{.uuid = QStringLiteral("s-1"),
                                          .customer = CustomerRepository().liveModelOf(std::nullopt, QStringLiteral("c-lake")),
                                          .saleDate = QDateTime::currentDateTime(),
                                          .total = 80,
                                          .items = {line}});
        QVERIFY(Sales::sync().ok());

        use("A");
        QVERIFY(Sales::sync().ok());
        const std::optional<Sale> arrived = SaleRepository().liveModelOf(std::nullopt, QStringLiteral("s-1"));
        QVERIFY(arrived);
        QVERIFY(arrived->customer);
        QCOMPARE(arrived->customer->name, QString("Lake Stores"));
        QCOMPARE(arrived->items.size(), 1);
        QVERIFY(arrived->items[0].product);
        QCOMPARE(arrived->items[0].product->translations.value(QStringLiteral("en")), QString("Rice"));
    }

    // A record whose link names a record made here that has not reached the server (its upload
    // refused) is not sent with the link empty: it waits, unsynced and counted, the outcome
    // says so, and it goes with the link filled once the linked record is on the server. The
    // other computer then finds the linked record through it.
    void aRecordWaitsForWhatItLinksTo_data() {
        QTest::addColumn<int>("row");
        const char* names[] = {"sale for a customer", "receipt for a customer", "return against a sale",
                               "sale line on a product", "sale line on a unit"};
        for (int i = 0; i < int(std::size(kLinkCases)); ++i) QTest::newRow(names[i]) << i;
    }
    void aRecordWaitsForWhatItLinksTo() {
        QFETCH(int, row);
        const LinkCase& c = kLinkCases[row];
        use("A");
        c.make();
        testsupport::FakeFault refused;
        refused.status = 500;
        refused.times = 1;
        _server->setFault("POST", QStringLiteral("/%1-upsert").arg(c.linkedPath), refused);
        QVERIFY(!c.syncLinked().ok());
        _server->clearFaults();
        const SyncOutcome waiting = c.syncLinking();
        QVERIFY(!waiting.ok());
        QVERIFY2(waiting.ranClean(), qPrintable(waiting.errors.join('\n')));
        QCOMPARE(waiting.waiting, (std::vector<std::pair<SyncKind, int>>{{c.linkedKind, 1}}));
        QVERIFY(waiting.waitingText().endsWith(": 1 waits for " + syncKindTitle(c.linkedKind)));
        QVERIFY(FakeSyncRoutes::find(*_server, c.linkingPath, "R").is_null());
        QCOMPARE(c.pending(), 1);

        QVERIFY(c.syncLinked().ok());
        QVERIFY(c.syncLinking().ok());
        const Json linked = FakeSyncRoutes::find(*_server, c.linkedPath, "L");
        const Json sent = FakeSyncRoutes::find(*_server, c.linkingPath, "R");
        QVERIFY(!sent.is_null());
        QCOMPARE(c.sentLink(sent), linked.at("id"));
        QCOMPARE(c.heldLink(), QString("L"));

        use("B");
        QVERIFY(c.syncLinking().ok());
        QCOMPARE(c.heldLink(), QString("L"));
    }

    // A record whose linked record was deleted here before it was ever sent does not wait for
    // it for good: the server never has that record, so the link goes empty and the rest goes.
    void aLinkToARecordNeverSentGoesEmpty() {
        use("A");
        CustomerRepository().createLocal(customerL());
        SaleRepository().createLocal(Sale{.uuid = QStringLiteral("R"), .customer = customerL(), .saleDate = QDateTime::currentDateTime()});
        QVERIFY(CustomerRepository().deleteLocal("L"));
        QVERIFY(syncKind<CustomerKind>().ok());
        QVERIFY(syncKind<SaleKind>().ok());
        QCOMPARE(FakeSyncRoutes::find(*_server, "sales", "R").value("customer_id", Json()), Json());
    }

    // Random walks on two computers: customers written and deleted, sales to a customer held
    // live there (or to none), each kind synced on its own with uploads refused at random. Once
    // both computers have synced all, nothing waits anywhere, and each sale names on the server
    // and on both computers the customer it was written for, unless that customer was deleted
    // before it ever reached the server (then none, but where it was written).
    void randomWalksKeepEveryLink() {
        const QStringList computers = {QStringLiteral("A"), QStringLiteral("B")};
        for (int seed = 1; seed <= 8; ++seed) {
            cleanup();
            init();
            QRandomGenerator random(seed);
            std::map<QString, QString> customerOf;      // sale -> the customer it was written for
            std::map<QString, QString> writerOf;        // sale -> the computer that wrote it
            std::map<QString, std::set<QString>> live;  // per computer, its live customers
            QString steps;
            int made = 0;
            const auto syncOn = [&](const QString& on, bool customers, bool refuse) {
                use(on);
                testsupport::FakeFault refused;
                refused.status = 500;
                refused.times = 1;
                if (refuse) _server->setFault("POST", customers ? "/customers-upsert" : "/sales-upsert", refused);
                if (customers) syncKind<CustomerKind>();
                else syncKind<SaleKind>();
                _server->clearFaults();
                if (customers) {
                    live[on].clear();
                    for (const CustomerEntity& e : CustomerKind::box().getAll())
                        if (!e.deleted) live[on].insert(e.uuid);
                }
            };
            for (int i = 0; i < 40; ++i) {
                const QString on = computers[random.bounded(2)];
                const int what = random.bounded(10);
                std::set<QString>& held = live[on];
                if (what < 3) {
                    const QString uuid = QStringLiteral("c%1").arg(++made);
                    use(on);
                    CustomerRepository().createLocal(Customer{.uuid = uuid, .name = uuid, .phone = QStringLiteral("9845000000")});
                    held.insert(uuid);
                    steps += on + " customer " + uuid + "; ";
                } else if (what < 6) {
                    const QString sale = QStringLiteral("s%1").arg(++made);
                    const QString customer = held.empty() || what == 5 ? QString() : *std::next(held.begin(), random.bounded(int(held.size())));
                    use(on);
                    Sale s{.uuid = sale, .saleDate = QDateTime::currentDateTime()};
                    if (!customer.isEmpty()) s.customer = Customer{.uuid = customer};
                    SaleRepository().createLocal(s);
                    customerOf[sale] = customer;
                    writerOf[sale] = on;
                    steps += on + " sale " + sale + " for " + customer + "; ";
                } else if (what == 6 && !held.empty()) {
                    const QString uuid = *std::next(held.begin(), random.bounded(int(held.size())));
                    use(on);
                    QVERIFY(CustomerRepository().deleteLocal(uuid));
                    held.erase(uuid);
                    steps += on + " delete " + uuid + "; ";
                } else {
                    const bool customers = random.bounded(2) == 0;
                    const bool refuse = random.bounded(3) == 0;
                    syncOn(on, customers, refuse);
                    steps += on + (customers ? " sync customers" : " sync sales") + (refuse ? " refused; " : "; ");
                }
                if (QTest::currentTestFailed()) return;
            }
            for (int round = 0; round < 2; ++round)
                for (const QString& on : computers) {
                    syncOn(on, true, false);
                    syncOn(on, false, false);
                }
            const QByteArray context = QStringLiteral("seed %1: %2").arg(seed).arg(steps).toUtf8();
            for (const QString& on : computers) {
                use(on);
                QVERIFY2(CustomerKind::countUnsynced() == 0 && SaleKind::countUnsynced() == 0, context + " " + on.toUtf8() + " still waits");
            }
            for (const auto& [sale, customer] : customerOf) {
                const Json onServer = FakeSyncRoutes::find(*_server, "sales", sale);
                QVERIFY2(!onServer.is_null(), context + " the server lacks " + sale.toUtf8());
                const Json linked = customer.isEmpty() ? Json() : FakeSyncRoutes::find(*_server, "customers", customer);
                const Json expected = linked.is_null() ? Json() : linked.at("id");
                QVERIFY2(onServer.value("customer_id", Json()) == expected,
                         context + " " + sale.toUtf8() + " names " + QByteArray::fromStdString(onServer.value("customer_id", Json()).dump()));
                for (const QString& on : computers) {
                    use(on);
                    const auto e = SaleKind::findByUuid(sale);
                    QVERIFY2(e, context + " " + on.toUtf8() + " lacks " + sale.toUtf8());
                    const auto held = e->customer.target();
                    // The computer that wrote the sale keeps its customer, deleted or not.
                    const QString named = linked.is_null() && on != writerOf[sale] ? QString() : customer;
                    QVERIFY2((held ? held->uuid : QString()) == named,
                             context + " " + on.toUtf8() + " " + sale.toUtf8() + " names " + (held ? held->uuid.toUtf8() : "none"));
                }
            }
        }
    }

    // An edit that gives way to the server's newer copy is never sent: the server keeps the
    // newer one all along, not only after the next pull has put it right.
    void anOlderEditIsNeverSent() {
        walk<Customers>("A write r first; A sync; B sync; B edit r older; tick; A edit r newer; A sync; B sync");
        for (const FakeRequest& r : _server->requestsTo("POST", "/customers-upsert"))
            QVERIFY2(r.json()["phone"] != "older", r.body.constData());
        QCOMPARE(Customers::serverText(FakeSyncRoutes::find(*_server, "customers", "r")), QString("newer"));
    }

    // The pull's mark lives in each computer's store: the newest time its clean pulls received,
    // whoever wrote it, and the pull asks from the look-back window before it.
    void eachComputerKeepsItsOwnMark() {
        walk<Customers>("B write x fromB; tick; A write y fromA; A sync");
        use("A");
        QCOMPARE(data::pullMark(Customers::spec()), std::nullopt); // its pull came before its send
        walk<Customers>("B sync");
        use("B");
        const qint64 aWrote = FakeSyncRoutes::find(*_server, "customers", "y")["updated_at"].get<qint64>();
        QCOMPARE(data::pullMark(Customers::spec()), std::optional<qint64>(aWrote));
        walk<Customers>("A sync; A sync");
        use("A");
        QCOMPARE(data::pullMark(Customers::spec()), std::optional<qint64>(aWrote)); // its own, the newest
        QList<qint64> since;
        for (const FakeRequest& r : _server->requestsTo("GET", "/customers-changed"))
            since << r.query.queryItemValue("since").toLongLong();
        QCOMPARE(since, (QList<qint64>{0, 0, 0, aWrote - data::kPullLookBackMs}));
    }
};

QTEST_GUILESS_MAIN(TestTwoComputers)
#include "tst_two_computers.moc"
