// The arithmetic of a bill being written: line totals, the form's and the counter's totals
// (bill discount stored never above the subtotal), the merge of a product added twice by
// UUID, the price a unit choice offers, the one line check, and the return lines' balance.
// Every amount is in paise: printed lines add up to the printed subtotal and total, and the
// refunds of a line returned in parts add up to what the line cost.
#include <QtTest>

#include "core/format/formats.h"
#include "features/purchase_return/purchase_return_lines.h"
#include "features/sales/bill_lines.h"
#include "features/sales_return/sale_return_lines.h"

#include <QRandomGenerator>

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

// An amount with at most two decimals: it is its own value in paise.
bool inPaise(double amount) { return Money::of(amount).toDouble() == amount; }

// The printed amount read back.
Money printed(double amount) { return Money::of(formats::readNumberOr(formats::amount(amount), 0)); }

DocumentItemUI item(double qty, double price, double discount = 0) {
    DocumentItemUI l;
    l.qty = qty;
    l.price = price;
    l.discount = discount;
    l.total = -1; // stale: every path recomputes
    return l;
}

// The two kinds of return the return lines serve: against a sale and against a purchase.
template <class R, class Document, std::optional<Document> R::*link>
struct Side {
    using Return = R;
    static Return against(const QString& uuid) {
        Return r;
        Document d;
        d.uuid = uuid;
        r.*link = d;
        return r;
    }
};
using SaleSide = Side<SaleReturn, Sale, &SaleReturn::sale>;
using PurchaseSide = Side<PurchaseReturn, Purchase, &PurchaseReturn::purchase>;

DocumentLine soldLine(double quantity, double price, double discount) {
    DocumentLine l;
    l.product = product("rice", 11);
    l.unitId = 1;
    l.quantity = quantity;
    l.price = price;
    l.discount = discount;
    l.total = lineTotal(quantity, price, discount).toDouble();
    return l;
}

// "Sold Returned Balance" of a line as the form writes them.
QString lineTexts(const ReturnItemUI& line) {
    return formats::numberText(line.documentQuantity()) + ' ' + formats::numberText(line.returnedBefore) + ' ' +
           formats::numberText(line.balance);
}

// A document of one line returned in parts, each part a new return typed as the user would and
// counting the returns stored before it, as the form does.
template <class Side>
struct Returning {
    DocumentLine sold;
    QList<typename Side::Return> returns;
    QStringList texts;    // before each part and after the last
    QStringList messages; // a part refused
    QList<double> refunds;

    QList<ReturnItemUI> lines() const { return returnLinesFor({sold}, ReturnedBefore::of(returns, "doc-1")); }
    void add(double part) {
        QList<ReturnItemUI> l = lines();
        texts << lineTexts(l[0]);
        if (const auto message = setReturnQuantity(l[0], formats::numberText(part))) messages << *message;
        const double refund = refundTotal(l);
        typename Side::Return r = Side::against("doc-1");
        r.uuid = QString::number(returns.size());
        r.items = {l[0].toModel()};
        r.total = refund;
        returns.append(r);
        refunds << refund;
    }
    // The stored return `index` edited: its quantity typed again as `typed` (none: unchanged),
    // counting the document's other returns.
    void edit(qsizetype index, std::optional<double> typed) {
        QList<typename Side::Return> others = returns;
        others.removeAt(index);
        QList<ReturnItemUI> l = returnLinesForEdit(returns[index].items, {sold}, ReturnedBefore::of(others, "doc-1"));
        texts << lineTexts(l[0]);
        if (typed) setReturnQuantity(l[0], formats::numberText(*typed));
        const double refund = refundTotal(l);
        returns[index].items = {l[0].toModel()};
        returns[index].total = refund;
        refunds[index] = refund;
    }
    Money refunded() const {
        Money sum;
        for (double refund : refunds) sum += Money::of(refund);
        return sum;
    }
    Quantity returned() const {
        Quantity sum;
        for (const auto& r : returns) sum += Quantity::of(r.items[0].quantity);
        return sum;
    }
};

// A line returned whole in random parts: `count` lines of up to 5 kg (in grams, or in tenths
// of a kilogram), at up to ₹1000.00 less up to their value, seeded so that every run is alike.
template <class Side>
void randomPartialReturns(quint32 seed, int count) {
    QRandomGenerator random(seed);
    for (int n = 0; n < count; ++n) {
        const bool tenths = random.bounded(2) == 0;
        const qint64 step = tenths ? 100 : 1;
        const Quantity quantity = Quantity::fromThousandths(step * random.bounded(1, int(5000 / step) + 1));
        const Money price = Money::fromPaise(random.bounded(1, 100001));
        const Money value = price.times(quantity.toDouble());
        const Money discount = random.bounded(3) == 0 ? Money() : Money::fromPaise(random.bounded(value.paise() + 1));
        Returning<Side> run{soldLine(quantity.toDouble(), price.toDouble(), discount.toDouble())};
        Quantity left = quantity;
        while (left > Quantity()) {
            const qint64 parts = left.thousandths() / step;
            const Quantity part = random.bounded(3) == 0 ? left : Quantity::fromThousandths(step * random.bounded(1, int(parts) + 1));
            run.add(part.toDouble());
            left = left - part;
        }
        const QString row = QStringLiteral("line %1: %2 at %3 less %4, parts %5")
                                .arg(n).arg(formats::numberText(quantity.toDouble()), price.text(), discount.text(),
                                            run.texts.join(" | "));
        QVERIFY2(run.messages.isEmpty(), qPrintable(row + ": " + run.messages.join(", ")));
        QVERIFY2(run.refunded() == lineTotal(quantity.toDouble(), price.toDouble(), discount.toDouble()),
                 qPrintable(row + ": refunded " + run.refunded().text()));
        const QList<ReturnItemUI> after = run.lines();
        QVERIFY2(after[0].balance == 0 && formats::numberText(after[0].balance) == "0.0", qPrintable(row));
    }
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
        QTest::newRow("3 × 0.1 in paise") << QList{item(3, 0.1)} << "0" << 0.3 << 0.0 << 0.3;
        // 0.5 × 2.01 = 1.005 is ₹1.01 on each line, so three lines are ₹3.03.
        QTest::newRow("fractional quantities") << QList{item(0.5, 2.01), item(0.5, 2.01), item(0.5, 2.01)} << "0" << 3.03
                                               << 0.0 << 3.03;
        QTest::newRow("price with paise, binary product below the half")
            << QList{item(0.3, 3.35), item(1.1, 1.05, 0.1)} << "" << 2.07 << 0.0 << 2.07;
        QTest::newRow("typed discount in paise") << QList{item(1, 10)} << "2.005" << 10.0 << 2.01 << 7.99;
        QTest::newRow("discount capped at a subtotal with paise") << QList{item(0.3, 3.35)} << "1.015" << 1.01 << 1.01
                                                                  << 0.0;
        QTest::newRow("stored amounts with three decimals") << QList{item(2, 1.005, 0.015)} << "0" << 2.0 << 0.0 << 2.0;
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
        Money printedLines;
        for (const DocumentItemUI& l : lines) {
            QVERIFY(inPaise(l.total));
            QCOMPARE(l.total, lineTotal(l.qty, l.price, l.discount).toDouble());
            printedLines += printed(l.total);
        }
        for (double amount : {t.subtotal, t.discount, t.total}) QVERIFY(inPaise(amount));
        QCOMPARE(printedLines, printed(t.subtotal));
        if (t.subtotal >= 0) QCOMPARE(printed(t.subtotal) - printed(t.discount), printed(t.total));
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

        // A base unit made here is one unit before and after the sync gives it its server id:
        // told by its uuid, a line added before the sync and one after merge. Another unit made
        // here, with a uuid of its own, is never taken for it.
        QList<DocumentItemUI> jars;
        Product honey = product("honey", std::nullopt);
        honey.unitId = std::nullopt;
        honey.unit->uuid = "jar";
        honey.unit->name = "Jar";
        addOrMerge(jars, lineOfProduct(honey));
        honey.unitId = 6;
        addOrMerge(jars, lineOfProduct(honey));
        QCOMPARE(jars.size(), 1);
        QCOMPARE(jars[0].qty, 2.0);
        honey.unitId = std::nullopt;
        honey.unit->uuid = "tin";
        addOrMerge(jars, lineOfProduct(honey));
        QCOMPARE(jars.size(), 2);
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
        QTest::newRow("quantity kept as 0") << 0.0004 << 6500.0 << 1.0 << false;
        QTest::newRow("one past the largest quantity") << 1000000000.001 << 1.0 << 0.0 << false;
        QTest::newRow("free line past the largest quantity") << 5e15 << 0.0 << 0.0 << false;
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
                l.total = qty * l.price; // as a return stores it: what it refunded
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

    // A return quantity as it is kept: a number above 0 that rounds to 0 is said, not dropped;
    // a line returns at most the largest quantity a line may hold, whatever a stored document
    // line holds; what earlier returns took back is never summed round to a negative tally.
    void typedReturnQuantities_data() {
        QTest::addColumn<double>("sold");
        QTest::addColumn<QList<double>>("earlier"); // quantities of earlier returns of the line
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("kept");
        QTest::addColumn<QString>("message");
        QTest::newRow("0.0004 is not more than 0") << 5.0 << QList<double>{} << "0.0004" << 5.0 << 0.0 << "Quantity must be more than 0";
        QTest::newRow("a stored line past the largest quantity")
            << 5e15 << QList<double>{} << "5e15" << 5e15 << 1e9 << "Only 1000000000.0 allowed";
        QTest::newRow("earlier returns past the range of thousandths")
            << 1.0 << QList<double>{5e15, 5e15} << "1" << 0.0 << 0.0 << "Only 0.0 allowed";
    }
    void typedReturnQuantities() {
        QFETCH(double, sold);
        QFETCH(QList<double>, earlier);
        QFETCH(QString, typed);
        QFETCH(double, balance);
        QFETCH(double, kept);
        QFETCH(QString, message);
        QList<SaleReturn> returns;
        for (double quantity : earlier) {
            SaleReturn r;
            Sale ref;
            ref.uuid = "sale-1";
            r.sale = ref;
            r.items = {soldLine(quantity, 0, 0)};
            returns.append(r);
        }
        QList<ReturnItemUI> lines = returnLinesFor({soldLine(sold, 0, 0)}, ReturnedBefore::of(returns, "sale-1"));
        QCOMPARE(lines[0].balance, balance);
        QVERIFY(!(lines[0].returnedBefore < 0));
        QCOMPARE(setReturnQuantity(lines[0], typed), std::optional<QString>(message));
        QCOMPARE(lines[0].qty, kept);
    }

    // A discounted line returned in parts, each return counting the ones before it: every
    // refund is in paise, the discount shares add up to the line's discount and the refunds
    // to the line's total.
    void successiveReturns_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QList<double>>("parts");
        QTest::addColumn<QList<double>>("refunds");
        QTest::newRow("3 × 100 less 10, one at a time") << 3.0 << 100.0 << 10.0 << QList<double>{1, 1, 1}
                                                         << QList<double>{96.67, 96.66, 96.67};
        QTest::newRow("two, then one") << 3.0 << 100.0 << 10.0 << QList<double>{2, 1} << QList<double>{193.33, 96.67};
        QTest::newRow("fractional parts of a price with paise")
            << 1.5 << 2.01 << 0.05 << QList<double>{0.5, 0.5, 0.5} << QList<double>{0.99, 0.99, 0.99};
        QTest::newRow("7 in three parts") << 7.0 << 0.99 << 1.0 << QList<double>{3, 3, 1} << QList<double>{2.54, 2.54, 0.85};
    }
    void successiveReturns() {
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(double, discount);
        QFETCH(QList<double>, parts);
        QFETCH(QList<double>, refunds);
        Sale sale;
        sale.uuid = "sale-1";
        SaleItem line;
        line.product = product("rice", 11);
        line.unitId = 1;
        line.quantity = quantity;
        line.price = price;
        line.discount = discount;
        sale.items = {line};

        QList<SaleReturn> returns;
        Money shares, refunded;
        QList<double> printedRefunds;
        for (double part : parts) {
            QList<SaleReturnItemUI> lines = returnLinesForSale(sale, ReturnedBefore::of(returns, "sale-1"));
            QVERIFY(!setReturnQuantity(lines[0], QString::number(part)));
            const double refund = refundTotal(lines);
            const DocumentLine returned = lines[0].toModel();
            QVERIFY(inPaise(refund));
            QVERIFY(inPaise(returned.discount));
            QCOMPARE(returned.total, refund);
            printedRefunds.append(formats::readNumberOr(formats::amount(refund), 0));
            shares += Money::of(returned.discount);
            refunded += printed(refund);
            SaleReturn r;
            Sale ref;
            ref.uuid = sale.uuid;
            r.sale = ref;
            r.items = {returned};
            r.total = refund;
            returns.append(r);
        }
        QCOMPARE(printedRefunds, refunds);
        QCOMPARE(shares, Money::of(discount));
        QCOMPARE(refunded, lineTotal(quantity, price, discount));
    }

    // A line returned in parts, typed as the user types them: every part is accepted, the
    // texts read in tenths as typed, and the refunds add up to the line's total to the paisa.
    // Sale and purchase returns share the lines and pass the same table.
    void returnSequences_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QList<double>>("parts");
        QTest::addColumn<QStringList>("texts"); // sold, returned, balance before each part and after the last
        QTest::addColumn<QList<double>>("refunds");
        QTest::newRow("0.1 × 5 of 0.5") << 0.5 << 3.99 << 0.0 << QList<double>{0.1, 0.1, 0.1, 0.1, 0.1}
                                        << QStringList{"0.5 0.0 0.5", "0.5 0.1 0.4", "0.5 0.2 0.3", "0.5 0.3 0.2",
                                                       "0.5 0.4 0.1", "0.5 0.5 0.0"}
                                        << QList<double>{0.4, 0.4, 0.4, 0.4, 0.4};
        QTest::newRow("0.3 × 3 of 0.9 kg at 12.35")
            << 0.9 << 12.35 << 0.0 << QList<double>{0.3, 0.3, 0.3}
            << QStringList{"0.9 0.0 0.9", "0.9 0.3 0.6", "0.9 0.6 0.3", "0.9 0.9 0.0"} << QList<double>{3.71, 3.7, 3.71};
        QTest::newRow("0.3 × 3 of 0.9 kg at 12.35 less 1.00")
            << 0.9 << 12.35 << 1.0 << QList<double>{0.3, 0.3, 0.3}
            << QStringList{"0.9 0.0 0.9", "0.9 0.3 0.6", "0.9 0.6 0.3", "0.9 0.9 0.0"} << QList<double>{3.38, 3.36, 3.38};
        QTest::newRow("0.7 × 3 of 2.1 at 0.99")
            << 2.1 << 0.99 << 0.0 << QList<double>{0.7, 0.7, 0.7}
            << QStringList{"2.1 0.0 2.1", "2.1 0.7 1.4", "2.1 1.4 0.7", "2.1 2.1 0.0"} << QList<double>{0.69, 0.7, 0.69};
        QTest::newRow("grams: 0.125, 0.5, 0.375 of 1 at 2.01")
            << 1.0 << 2.01 << 0.0 << QList<double>{0.125, 0.5, 0.375}
            << QStringList{"1.0 0.0 1.0", "1.0 0.125 0.875", "1.0 0.625 0.375", "1.0 1.0 0.0"} << QList<double>{0.25, 1.01, 0.75};
    }
    void returnSequences() {
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(double, discount);
        QFETCH(QList<double>, parts);
        QFETCH(QStringList, texts);
        QFETCH(QList<double>, refunds);
        const auto check = [&](auto run) {
            for (double part : parts) run.add(part);
            QList<ReturnItemUI> after = run.lines();
            run.texts << lineTexts(after[0]);
            QCOMPARE(run.texts, texts);
            QCOMPARE(run.messages, QStringList());
            QCOMPARE(run.refunds, refunds);
            QCOMPARE(run.refunded(), lineTotal(quantity, price, discount));
            // Nothing is left: the quantity field stays closed and a gram more is refused.
            QVERIFY(!(after[0].balance > 0));
            QCOMPARE(setReturnQuantity(after[0], "0.001"), QString("Only 0.0 allowed"));
        };
        check(Returning<SaleSide>{soldLine(quantity, price, discount)});
        check(Returning<PurchaseSide>{soldLine(quantity, price, discount)});
    }

    // A few hundred lines returned whole in random parts, on both kinds of return: no part is
    // refused and the refunds of each line add up to its total to the paisa.
    void randomReturnSequences() {
        randomPartialReturns<SaleSide>(41, 300);
        randomPartialReturns<PurchaseSide>(4141, 300);
    }

    // An edited return counts the document's other returns (not itself) as a new return does:
    // 1 kg at 2.01 returned as 0.5 (1.01) and 0.5 (1.00); either edited without a change, or
    // with its quantity typed again, stores what was there, and the edit form shows the
    // stored quantity as sold and as the balance with nothing returned before.
    void editedReturnCountsTheOthers_data() {
        QTest::addColumn<int>("edited");
        QTest::addColumn<bool>("retyped");
        QTest::newRow("the second, unchanged") << 1 << false;
        QTest::newRow("the second, typed again") << 1 << true;
        QTest::newRow("the first, unchanged") << 0 << false;
        QTest::newRow("the first, typed again") << 0 << true;
    }
    void editedReturnCountsTheOthers() {
        QFETCH(int, edited);
        QFETCH(bool, retyped);
        const auto check = [&](auto run) {
            run.add(0.5);
            run.add(0.5);
            QCOMPARE(run.refunds, (QList<double>{1.01, 1.0}));
            run.edit(edited, retyped ? std::optional<double>(0.5) : std::nullopt);
            QCOMPARE(run.texts.last(), QString("0.5 0.0 0.5"));
            QCOMPARE(run.refunds, (QList<double>{1.01, 1.0}));
            QCOMPARE(run.returns[edited].items[0].total, run.refunds[edited]);
            QCOMPARE(run.refunded(), Money::of(2.01));
        };
        check(Returning<SaleSide>{soldLine(1, 2.01, 0)});
        check(Returning<PurchaseSide>{soldLine(1, 2.01, 0)});
    }

    // New and edited returns in random order (edits unchanged or lowered): the refunds never
    // add up to more than the value of what was returned, and once the whole line is back they
    // add up to its total.
    void randomNewAndEditedReturns() {
        QRandomGenerator random(4242);
        for (int n = 0; n < 200; ++n) {
            const Quantity quantity = Quantity::fromThousandths(100 * random.bounded(1, 31));
            const Money price = Money::fromPaise(random.bounded(1, 2001));
            const Money discount = Money::fromPaise(random.bounded(price.times(quantity.toDouble()).paise() + 1));
            Returning<SaleSide> run{soldLine(quantity.toDouble(), price.toDouble(), discount.toDouble())};
            QStringList steps;
            while (run.returned() < quantity) {
                const Quantity left = quantity - run.returned();
                if (!run.returns.isEmpty() && random.bounded(2) == 0) {
                    const qsizetype index = random.bounded(int(run.returns.size()));
                    const Quantity was = Quantity::of(run.returns[index].items[0].quantity);
                    const bool lower = random.bounded(2) == 0 && was > Quantity::fromThousandths(100);
                    const Quantity now = lower ? Quantity::fromThousandths(100 * random.bounded(1, int(was.thousandths() / 100))) : was;
                    const double before = run.refunds[index];
                    run.edit(index, lower ? std::optional<double>(now.toDouble()) : std::nullopt);
                    steps << QStringLiteral("edit %1 to %2").arg(index).arg(formats::numberText(now.toDouble()));
                    if (!lower) QVERIFY2(run.refunds[index] == before, qPrintable(steps.join(", ")));
                } else {
                    const Quantity part = Quantity::fromThousandths(100 * random.bounded(1, int(left.thousandths() / 100) + 1));
                    run.add(part.toDouble());
                    steps << QStringLiteral("add %1").arg(formats::numberText(part.toDouble()));
                }
                const Quantity returned = run.returned();
                const Money worth = price.times(returned.toDouble()) - discount.share(returned.toDouble(), quantity.toDouble());
                QVERIFY2(run.refunded() == worth,
                         qPrintable(QStringLiteral("%1 at %2 less %3: %4 refunded %5, worth %6")
                                        .arg(formats::numberText(quantity.toDouble()), price.text(), discount.text(),
                                             steps.join(", "), run.refunded().text(), worth.text())));
            }
            QCOMPARE(run.refunded(), lineTotal(quantity.toDouble(), price.toDouble(), discount.toDouble()));
        }
    }

    // An earlier return stored unrounded (96.66666666666667 and a share of 3.3333333333333335)
    // counts as the paise it shows, and the shares still never pass the line's discount.
    void returnAfterUnroundedOne() {
        Sale sale;
        sale.uuid = "sale-1";
        SaleItem line;
        line.product = product("rice", 11);
        line.unitId = 1;
        line.quantity = 3;
        line.price = 100;
        line.discount = 10;
        sale.items = {line};
        SaleItem old = line;
        old.quantity = 1;
        old.discount = 10.0 / 3;
        old.total = 100 - 10.0 / 3;
        SaleReturn earlier;
        Sale ref;
        ref.uuid = sale.uuid;
        earlier.sale = ref;
        earlier.items = {old, old};
        QList<SaleReturnItemUI> lines = returnLinesForSale(sale, ReturnedBefore::of(QList{earlier}, "sale-1"));
        QVERIFY(!setReturnQuantity(lines[0], "1"));
        QCOMPARE(refundTotal(lines), 96.66);
        QCOMPARE(lines[0].toModel().discount, 3.34);
    }
};

QTEST_GUILESS_MAIN(TestBillLogic)
#include "tst_bill_logic.moc"
