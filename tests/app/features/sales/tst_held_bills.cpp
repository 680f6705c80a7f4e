// Held bills in the preferences: both shapes written in their key order and read by both
// screens, hold appends and resume removes by position after a fresh read, references found
// again by UUID (absent ids never match), old entries without UUIDs still read, and entries
// that do not decode skipped.
#include <QtTest>

#include "core/state/preferences.h"
#include "features/sales/held_bills.h"
#include "support/test_environment.h"

using jsonio::Json;

namespace {

QStringList keysOf(const Json& j) {
    QStringList keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys << QString::fromStdString(it.key());
    return keys;
}

Product product(const QString& uuid, std::optional<qint64> id) {
    Product p;
    p.uuid = uuid;
    p.id = id;
    p.salePrice = 10;
    return p;
}

HeldBill bill(bool formShape, const QString& customerUuid) {
    HeldBill b;
    b.formShape = formShape;
    b.partyUuid = customerUuid;
    b.partyName = "Asha";
    b.branchId = 3;
    if (formShape) {
        b.number = "INV-B3-00001";
        b.date = "2025-03-05T14:07:09.120";
        b.discount = "5";
    }
    DocumentItemUI line;
    line.product = product("rice", std::nullopt);
    line.qty = 2;
    line.price = 10;
    line.calculate();
    b.items.append(HeldBill::lineOf(line, formShape ? std::optional<QString>("Rice") : std::nullopt));
    return b;
}

} // namespace

class TestHeldBills : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;
    const HeldBillKind& sales = HeldBillKind::sales();

private slots:
    void initTestCase() { _env = std::make_unique<testsupport::TestEnvironment>(); }
    void init() { state::Preferences::clear(); }

    void shapes() {
        const Json form = Json::parse(HeldBills::encode(bill(true, "c1"), sales).toStdString());
        QCOMPARE(keysOf(form), QStringList({"customerId", "customerUuid", "customerName", "branchId", "branchUuid",
                                            "invoiceNo", "saleDate", "discount", "items"}));
        QCOMPARE(keysOf(form["items"][0]),
                 QStringList({"productId", "productUuid", "productName", "unitId", "unitName", "conversionFactor",
                              "qty", "price", "discount", "total"}));
        QCOMPARE(form["items"][0]["qty"].dump(), std::string("2.0")); // reals in plain number text
        QVERIFY(form["customerId"].is_null());
        const Json counter = Json::parse(HeldBills::encode(bill(false, "c1"), sales).toStdString());
        QCOMPARE(keysOf(counter), QStringList({"customerId", "customerUuid", "customerName", "branchId", "branchUuid",
                                               "items"}));
        QCOMPARE(keysOf(counter["items"][0]), QStringList({"productId", "productUuid", "qty", "price", "total", "unitId",
                                                           "unitName", "conversionFactor", "discount"}));
        const Json estimate = Json::parse(HeldBills::encode(bill(true, "c1"), HeldBillKind::estimates()).toStdString());
        QVERIFY(estimate.contains("estimateNo") && estimate.contains("estimateDate") && !estimate.contains("invoiceNo"));

        QCOMPARE(HeldBills::decode(HeldBills::encode(bill(true, "c1"), sales), sales), bill(true, "c1"));
        const HeldBill fromCounter = HeldBills::decode(HeldBills::encode(bill(false, "c1"), sales), sales);
        QVERIFY(!fromCounter.formShape && !fromCounter.number && !fromCounter.discount);

        // A line on a unit made here keeps its unit's uuid through a hold and a resume.
        for (const bool formShape : {true, false}) {
            HeldBill onJar = bill(formShape, "c1");
            onJar.items[0].unitUuid = "u-jar";
            const HeldBill back = HeldBills::decode(HeldBills::encode(onJar, sales), sales);
            QCOMPARE(HeldBills::toItems(back.items, {}).value(0).unitUuid, std::optional<QString>("u-jar"));
        }
    }

    // Hold two, resume the first: exactly the second is left. A resume whose list changed
    // meanwhile removes its own entry, not the one now at its position.
    void holdAndResume() {
        HeldBills::append(sales, bill(true, "first"));
        HeldBills::append(sales, bill(false, "second"));
        QList<HeldEntry> entries = HeldBills::read(sales);
        QCOMPARE(entries.size(), 2);
        HeldBills::remove(sales, entries[0]);
        entries = HeldBills::read(sales);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].bill.partyUuid, QString("second"));

        HeldBills::append(sales, bill(true, "third"));
        const QList<HeldEntry> shown = HeldBills::read(sales);
        HeldBills::remove(sales, shown[0]);  // another screen resumed "second"
        HeldBills::remove(sales, shown[0]);  // gone already: nothing happens
        HeldBills::remove(sales, shown[1]);  // "third" now stands at 0
        QVERIFY(HeldBills::read(sales).isEmpty());
        QVERIFY(HeldBills::read(HeldBillKind::estimates()).isEmpty());
    }

    void badEntriesSkipped() {
        state::Preferences::setStringList(sales.preferenceKey,
                                          {"not json", R"({"customerId": "7", "items": []})", R"({"items": [5]})",
                                           R"({"customerId": 7, "branchId": 3, "items": [{"productId": 11, "qty": 3}]})",
                                           R"({"customerId": null})"});
        const QList<HeldEntry> entries = HeldBills::read(sales);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].position, 3);
        // An entry written before UUIDs were kept still resumes by its ids.
        const HeldBill& old = entries[0].bill;
        QCOMPARE(old.partyId, 7);
        QVERIFY(old.partyUuid.isEmpty());
        const QList<DocumentItemUI> lines = HeldBills::toItems(old.items, {product("rice", 11)});
        QCOMPARE(lines[0].product->uuid, QString("rice"));
        QCOMPARE(lines[0].qty, 3.0);
        QCOMPARE(lines[0].price, 0.0);
        QCOMPARE(lines[0].conversionFactor, 1.0);
        HeldBills::remove(sales, entries[0]);
        QCOMPARE(state::Preferences::getStringList(sales.preferenceKey)->size(), 4);
    }

    // References: by UUID first, then server id; two records without server ids are never
    // taken for each other.
    void findAgain() {
        const QList<Product> products{product("a", std::nullopt), product("b", std::nullopt), product("c", 11)};
        QCOMPARE(HeldBills::find(products, std::nullopt, "b")->uuid, QString("b"));
        QVERIFY(!HeldBills::find(products, std::nullopt, QString()));
        QVERIFY(!HeldBills::find(products, std::nullopt, "gone"));
        QCOMPARE(HeldBills::find(products, 11, QString())->uuid, QString("c"));
        QCOMPARE(HeldBills::find(products, 11, "b")->uuid, QString("b"));

        HeldLine stale;
        stale.productUuid = "gone";
        stale.qty = 2;
        stale.price = 4;
        stale.discount = 1;
        stale.total = 100; // disagrees: recomputed
        const DocumentItemUI line = HeldBills::toItems({stale}, products).first();
        QVERIFY(!line.product);
        QCOMPARE(line.total, 7.0);
    }
};

QTEST_GUILESS_MAIN(TestHeldBills)
#include "tst_held_bills.moc"
