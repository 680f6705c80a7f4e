// The arithmetic of a bill being written: line totals, the form's and the counter's totals
// (bill discount stored never above the subtotal), the merge of a product added twice by
// UUID, the price a unit choice offers, the one line check, and the return lines' balance.
#include <QtTest>

#include "features/sales/bill_lines.h"
#include "features/sales_return/sale_return_lines.h"

namespace {

Product product(const QString& uuid, std::optional<qint64> id, double price = 50) {
    Product p;
    p.uuid = uuid;
    p.id = id;
    p.salePrice = price;
    p.unitId = 1;
    Unit kg;
    kg.name = "Kg";
    p.unit = kg;
    ProductMultiUnit box;
    box.unitId = 2;
    Unit boxUnit;
    boxUnit.name = "Box";
    box.unit = boxUnit;
    box.conversionFactor = 12;
    box.salePrice = 500;
    ProductMultiUnit bag; // no price of its own
    bag.unitId = 3;
    bag.conversionFactor = 25;
    p.multiUnits = {box, bag};
    return p;
}

DocumentItemUI item(double qty, double price, double discount = 0) {
    DocumentItemUI l;
    l.qty = qty;
    l.price = price;
    l.discount = discount;
    l.total = -1; // stale: every path recomputes
    return l;
}

} // namespace

class TestBillLogic : public QObject {
    Q_OBJECT

private slots:
    void formTotals_data() {
        QTest::addColumn<QList<DocumentItemUI>>("lines");
        QTest::addColumn<QString>("discountText");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("storedDiscount");
        QTest::addColumn<double>("total");
        QTest::newRow("empty") << QList<DocumentItemUI>{} << "0" << 0.0 << 0.0 << 0.0;
        QTest::newRow("two lines") << QList{item(2, 50), item(1, 10, 2)} << "5" << 108.0 << 5.0 << 103.0;
        QTest::newRow("discount above subtotal") << QList{item(1, 10)} << "25" << 10.0 << 10.0 << 0.0;
        QTest::newRow("blanks around") << QList{item(1, 100)} << " 15 " << 100.0 << 15.0 << 85.0;
        QTest::newRow("not a number") << QList{item(1, 100)} << "abc" << 100.0 << 0.0 << 100.0;
        QTest::newRow("nan is not a number") << QList{item(1, 100)} << "nan" << 100.0 << 0.0 << 100.0;
        QTest::newRow("empty text") << QList{item(1, 100)} << "" << 100.0 << 0.0 << 100.0;
        QTest::newRow("negative line lowers subtotal") << QList{item(1, 10, 15), item(1, 20)} << "0" << 15.0 << 0.0 << 15.0;
        QTest::newRow("unrounded") << QList{item(3, 0.1)} << "0" << 3 * 0.1 << 0.0 << 3 * 0.1;
    }
    void formTotals() {
        QFETCH(QList<DocumentItemUI>, lines);
        QFETCH(QString, discountText);
        QFETCH(double, subtotal);
        QFETCH(double, storedDiscount);
        QFETCH(double, total);
        const BillTotals t = ::formTotals(lines, discountText);
        QCOMPARE(t.subtotal, subtotal);
        QCOMPARE(t.discount, storedDiscount);
        QCOMPARE(t.total, total);
        for (const DocumentItemUI& l : lines) QCOMPARE(l.total, l.qty * l.price - l.discount);
        if (t.subtotal >= 0) QCOMPARE(t.subtotal - t.discount, t.total);
    }

    void counterTotals() {
        QList<DocumentItemUI> lines{item(1, 10, 30)};
        QCOMPARE(::counterTotals(lines), (BillTotals{-20, 0, 0}));
        lines.append(item(2, 25));
        QCOMPARE(::counterTotals(lines), (BillTotals{30, 0, 30}));
    }

    // Lines merge by the product's UUID; products without a server id are told apart.
    void merge() {
        QList<DocumentItemUI> lines;
        DocumentItemUI rice = lineOfProduct(product("rice", 11));
        rice.qty = 2;
        addOrMerge(lines, rice);
        DocumentItemUI more = lineOfProduct(product("rice", 11, 99));
        more.qty = 3;
        more.discount = 7;
        addOrMerge(lines, more);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].qty, 5.0);
        QCOMPARE(lines[0].price, 50.0);
        QCOMPARE(lines[0].total, 250.0);

        DocumentItemUI inBox = lineOfProduct(product("rice", 11));
        inBox.unitId = 2;
        addOrMerge(lines, inBox);
        QCOMPARE(lines.size(), 2);

        addOrMerge(lines, lineOfProduct(product("new-a", std::nullopt)));
        addOrMerge(lines, lineOfProduct(product("new-b", std::nullopt)));
        QCOMPARE(lines.size(), 4);
        addOrMerge(lines, lineOfProduct(product("new-b", std::nullopt)));
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[3].qty, 2.0);

        // A held line whose product was not found again still merges by its server id, and
        // two lines with neither UUID nor id never do.
        DocumentItemUI heldA, heldB;
        heldA.productId = 11;
        heldA.unitId = 1;
        QVERIFY(heldA.sameProductAndUnit(lineOfProduct(product("rice", 11))));
        QVERIFY(!heldB.sameProductAndUnit(DocumentItemUI{}));
    }

    void unitChoice() {
        const Product p = product("rice", 11);
        QCOMPARE(unitChoices(p).size(), 3);
        QCOMPARE(unitChoicePrice(p, 1), 50.0);
        QCOMPARE(unitChoicePrice(p, 2), 500.0);
        QCOMPARE(unitChoicePrice(p, 3), 50.0); // never 50 × 25
        QCOMPARE(unitChoicePrice(p, 42), 50.0);
        QCOMPARE(unitChoicePrice(std::nullopt, 2), 0.0);
        QCOMPARE(resolveUnitName(p, 2), QString("Box"));
        QCOMPARE(resolveUnitName(p, 3), QString());
        QCOMPARE(resolveUnitName(p, 1), QString("Kg"));
    }

    void lineModelRoundTrip() {
        DocumentLine stored;
        stored.product = product("rice", 11);
        stored.quantity = 2;
        stored.price = 10;
        stored.discount = 1;
        stored.total = 999; // disagrees: recomputed
        stored.taxPercent = 5;
        stored.taxAmount = 1;
        const DocumentItemUI ui = DocumentItemUI::fromModel(stored);
        QCOMPARE(ui.productId, 11);
        QCOMPARE(ui.total, 19.0);
        const DocumentLine back = ui.toModel();
        QCOMPARE(back.total, 19.0);
        QCOMPARE(back.taxPercent, 0.0);
        QCOMPARE(back.taxAmount, 0.0);
        QVERIFY(!back.id);
    }

    void validation_data() {
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("discount");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << 1.0 << 10.0 << 0.0 << true;
        QTest::newRow("free item") << 1.0 << 0.0 << 0.0 << true;
        QTest::newRow("whole discount") << 2.0 << 10.0 << 20.0 << true;
        QTest::newRow("zero quantity") << 0.0 << 10.0 << 0.0 << false;
        QTest::newRow("negative quantity") << -1.0 << 10.0 << 0.0 << false;
        QTest::newRow("negative price") << 1.0 << -1.0 << 0.0 << false;
        QTest::newRow("negative discount") << 1.0 << 10.0 << -1.0 << false;
        QTest::newRow("discount above amount") << 2.0 << 10.0 << 20.5 << false;
        QTest::newRow("nan quantity") << qQNaN() << 10.0 << 0.0 << false;
        QTest::newRow("nan price") << 1.0 << qQNaN() << 0.0 << false;
        QTest::newRow("nan discount") << 1.0 << 10.0 << qQNaN() << false;
    }
    void validation() {
        QFETCH(double, qty);
        QFETCH(double, price);
        QFETCH(double, discount);
        QFETCH(bool, valid);
        QCOMPARE(!validateLine(qty, price, discount).has_value(), valid);
    }
    void billDiscountValidation() {
        QVERIFY(!validateBillDiscount(0));
        QVERIFY(!validateBillDiscount(500));
        QVERIFY(validateBillDiscount(-1));
        QVERIFY(validateBillDiscount(qQNaN()));
    }

    // Returned before is counted per product UUID and unit over the sale's other returns
    // that are not deleted; the balance never goes below 0 and a typed quantity never above it.
    void returnLines() {
        Sale sale;
        sale.uuid = "sale-1";
        SaleItem kg;
        kg.product = product("rice", 11);
        kg.unitId = 1;
        kg.quantity = 5;
        kg.price = 10;
        SaleItem box = kg;
        box.unitId = 2;
        box.quantity = 3;
        SaleItem fresh = kg;
        fresh.product = product("new", std::nullopt);
        fresh.quantity = 2;
        sale.items = {kg, box, fresh};

        auto ret = [&](QString saleUuid, QList<std::pair<SaleItem, double>> lines, bool deleted = false) {
            SaleReturn r;
            Sale ref;
            ref.uuid = saleUuid;
            r.sale = ref;
            r.deleted = deleted;
            for (auto [l, qty] : lines) {
                l.quantity = qty;
                r.items.append(l);
            }
            return r;
        };
        SaleItem noProduct;
        noProduct.quantity = 9;
        const QList<SaleReturn> returns{ret("sale-1", {{kg, 2}, {fresh, 2}, {noProduct, 9}}),
                                        ret("sale-1", {{kg, 4}}, true), ret("other", {{box, 3}})};
        QList<SaleReturnItemUI> lines = returnLinesForSale(sale, ReturnedBefore::of(returns, "sale-1"));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].returnedBefore, 2.0);
        QCOMPARE(lines[0].balance, 3.0);
        QCOMPARE(lines[1].returnedBefore, 0.0); // another unit of the same product
        QCOMPARE(lines[1].balance, 3.0);
        QCOMPARE(lines[2].returnedBefore, 2.0); // a product without server id still tallies
        QCOMPARE(lines[2].balance, 0.0);

        QCOMPARE(setReturnQuantity(lines[0], "4"), QString("Only 3.0 allowed"));
        QCOMPARE(lines[0].qty, 3.0);
        QVERIFY(!setReturnQuantity(lines[1], "-2"));
        QCOMPARE(refundTotal(lines), 30.0);
        QVERIFY(!setReturnQuantity(lines[1], "abc"));
        QCOMPARE(lines[1].qty, 0.0);
        QCOMPARE(lines[0].toModel().quantity, 3.0);
    }
};

QTEST_GUILESS_MAIN(TestBillLogic)
#include "tst_bill_logic.moc"
