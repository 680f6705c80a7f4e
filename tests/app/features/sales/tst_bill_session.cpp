// The bill session without a screen: lines added, merged, changed and removed row by row with
// their totals (the form's with its bill discount, the counter's without), quantities in
// thousandths and no line's discount above its value on any path, holds refused with
// the bill kept, the two held shapes, resuming over lines only after the question, and leaving.
#include <QtTest>

#include "core/format/formats.h"
#include "core/state/preferences.h"
#include "features/sales/bill_session.h"
#include "support/await_task.h"
#include "support/test_environment.h"

using testsupport::awaitTask;

namespace {

Product product(const QString& uuid, qint64 id, double price) {
    Product p;
    p.uuid = uuid;
    p.id = id;
    p.salePrice = price;
    p.translations.insert("en", uuid);
    return p;
}

Customer customer(const QString& uuid, const QString& name) {
    Customer c;
    c.uuid = uuid;
    c.name = name;
    return c;
}

Branch branch(const QString& uuid, qint64 id) {
    Branch b;
    b.uuid = uuid;
    b.id = id;
    b.name = uuid;
    return b;
}

BillSessionKind formKind() {
    return {&HeldBillKind::sales(), true, false, "Select customer and branch", "Nothing to hold", "Sale Held"};
}

BillSessionKind counterKind() {
    return {&HeldBillKind::sales(), false, false, "Select customer & branch", "No items", "Held"};
}

QCoro::Task<BillChoice> answered(BillChoice choice) { co_return choice; }

// Answers every question with `choice` and notes the questions asked.
BillSession::Asker answering(BillChoice choice, QList<BillQuestion>* asked) {
    return [choice, asked](BillQuestion question) {
        asked->append(question);
        return answered(choice);
    };
}

BillDirectory directory() {
    BillDirectory d;
    d.products = {product("rice", 1, 50), product("sugar", 2, 40)};
    d.customers = {customer("c-asha", "Asha"), customer("c-meena", "Meena")};
    d.branches = {branch("b-main", 3)};
    return d;
}

// A bill of Asha at the main branch with `lines` lines (rice, then sugar), held and read back.
HeldEntry heldBill(BillSessionKind kind, int lines) {
    BillSession other(std::move(kind));
    other.setCustomer(customer("c-asha", "Asha"));
    other.setBranch(branch("b-main", 3));
    other.setNumber("INV-B3-00007");
    other.setDiscountText("5");
    other.addProduct(product("rice", 1, 50));
    if (lines > 1) other.addProduct(product("sugar", 2, 40));
    if (!other.hold()) return {};
    return HeldBills::read(HeldBillKind::sales()).last();
}

} // namespace

class TestBillSession : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;

private slots:
    void initTestCase() { _env = std::make_unique<testsupport::TestEnvironment>(); }
    void init() { state::Preferences::clear(); }

    // Each change names its row (the cart's views follow rows) and recomputes the totals.
    void linesRowByRow() {
        BillSession bill(counterKind());
        QStringList heard;
        connect(&bill, &BillSession::lineInserted, this, [&](int row) { heard << QString("insert %1").arg(row); });
        connect(&bill, &BillSession::lineChanged, this, [&](int row) { heard << QString("change %1").arg(row); });
        connect(&bill, &BillSession::lineRemoved, this, [&](int row) { heard << QString("remove %1").arg(row); });
        bill.addProduct(product("rice", 1, 50));
        bill.addProduct(product("sugar", 2, 40));
        bill.addProduct(product("rice", 1, 50)); // merges into the first line
        QCOMPARE(bill.lines().size(), 2);
        QCOMPARE(bill.lines().at(0).qty, 2.0);
        QCOMPARE(bill.totals().total, 140.0);
        bill.increment(1);
        bill.decrement(1);
        bill.decrement(1); // at 1 the line goes
        DocumentItemUI edited = bill.lines().at(0);
        edited.discount = 10;
        bill.replaceLine(0, edited);
        bill.removeLine(5); // no such row: nothing
        QCOMPARE(heard, QStringList({"insert 0", "insert 1", "change 0", "change 1", "change 1", "remove 1", "change 0"}));
        QCOMPARE(bill.lines().size(), 1);
        QCOMPARE(bill.lines().at(0).total, 90.0); // the replaced line is recomputed
        QCOMPARE(bill.totals(), (BillTotals{90, 0, 90}));
        bill.setDiscountText("20"); // the counter has no bill discount
        QCOMPARE(bill.totals().total, 90.0);
        bill.removeLine(0);
        QCOMPARE(bill.totals(), BillTotals{});
    }

    // No path leaves a line whose discount is above its value: the discount is capped at
    // quantity × price (the line at ₹0.00), so the bill never costs less than its other lines.
    void discountNeverAboveTheLine_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("total");
        // 3 × ₹10.00 less ₹25.00, as the line dialog takes it, then the step.
        QTest::newRow("decrease once") << "decrease" << 2.0 << 20.0 << 0.0;
        QTest::newRow("decrease twice") << "decrease twice" << 1.0 << 10.0 << 0.0;
        QTest::newRow("decrease twice, increase") << "decrease twice, increase" << 2.0 << 10.0 << 10.0;
        QTest::newRow("unit change to a lower price") << "unit change" << 3.0 << 6.0 << 0.0;
        QTest::newRow("merge of a line over-discounted") << "merge" << 4.0 << 25.0 << 15.0;
        QTest::newRow("added over-discounted") << "add" << 1.0 << 10.0 << 0.0;
        QTest::newRow("negative discount") << "negative" << 3.0 << 0.0 << 30.0;
        QTest::newRow("resumed bill") << "resume" << 1.0 << 10.0 << 0.0;
        QTest::newRow("form's lines set") << "set" << 1.0 << 10.0 << 0.0;
    }
    void discountNeverAboveTheLine() {
        QFETCH(QString, path);
        QFETCH(double, qty);
        QFETCH(double, discount);
        QFETCH(double, total);
        BillSession bill(path == "set" ? formKind() : counterKind());
        bill.setCustomer(customer("c-asha", "Asha"));
        bill.setBranch(branch("b-main", 3));
        bill.addProduct(product("sugar", 2, 40)); // the other line
        DocumentItemUI rice = lineOfProduct(product("rice", 1, 10));
        rice.qty = 3;
        rice.discount = 25;
        QVERIFY(!validateLine(rice.qty, rice.price, rice.discount)); // what the dialog accepts
        if (path == "add" || path == "merge" || path == "set") {
            DocumentItemUI over = lineOfProduct(product("rice", 1, 10));
            over.discount = 25;
            if (path == "merge") bill.addLine(rice);
            if (path == "set") bill.setLines({bill.lines().first(), over});
            else bill.addLine(over);
        } else if (path == "resume") {
            DocumentItemUI over = lineOfProduct(product("rice", 1, 10));
            over.discount = 25;
            HeldBill held;
            held.partyUuid = "c-asha";
            held.branchUuid = "b-main";
            held.branchId = 3;
            held.items = {HeldBill::lineOf(bill.lines().first(), std::nullopt), HeldBill::lineOf(over, std::nullopt)};
            HeldBills::append(HeldBillKind::sales(), held);
            bill.setLines({});
            QVERIFY(awaitTask(bill.resume(HeldBills::read(HeldBillKind::sales()).last(), directory())));
        } else {
            bill.addLine(rice);
            if (path.startsWith("decrease")) bill.decrement(1);
            if (path.startsWith("decrease twice")) bill.decrement(1);
            if (path.endsWith("increase")) bill.increment(1);
            if (path == "unit change") {
                DocumentItemUI changed = bill.lines().at(1);
                changed.unitId = 7;
                changed.price = 2;
                bill.replaceLine(1, changed);
            }
            if (path == "negative") {
                DocumentItemUI changed = bill.lines().at(1);
                changed.discount = -5;
                bill.replaceLine(1, changed);
            }
        }
        QCOMPARE(bill.lines().size(), 2);
        const DocumentItemUI& line = bill.lines().at(1);
        QCOMPARE(line.qty, qty);
        QCOMPARE(line.discount, discount);
        QCOMPARE(line.total, total);
        QVERIFY(!validateLine(line.qty, line.price, line.discount));
        QCOMPARE(bill.totals().total, 40.0 + total);
    }

    // Quantities are summed and stepped in thousandths: 0.1 + 0.2 is 0.3, 2.3 − 1 is 1.3, and
    // a quantity read with more decimals counts as the thousandths it weighs.
    void quantitiesInThousandths() {
        BillSession bill(counterKind());
        DocumentItemUI rice = lineOfProduct(product("rice", 1, 10));
        rice.qty = 0.1;
        bill.addLine(rice);
        rice.qty = 0.2;
        bill.addLine(rice); // merged
        QCOMPARE(bill.lines().at(0).qty, 0.3);
        QCOMPARE(formats::numberText(bill.lines().at(0).qty), QString("0.3"));
        DocumentItemUI weighed = bill.lines().at(0);
        weighed.qty = 2.3;
        bill.replaceLine(0, weighed);
        bill.decrement(0);
        QCOMPARE(bill.lines().at(0).qty, 1.3);
        bill.increment(0);
        bill.increment(0);
        QCOMPARE(bill.lines().at(0).qty, 3.3);
        QCOMPARE(bill.totals().total, 33.0);
        weighed.qty = 1.0004; // a scale's reading beyond a gram
        bill.replaceLine(0, weighed);
        QCOMPARE(bill.lines().at(0).qty, 1.0);
        bill.decrement(0); // 1.0: the line goes
        QVERIFY(bill.lines().isEmpty());
    }

    // A line grows (merged, Increase) up to the largest quantity a line may hold and no
    // further: a sum past it, or making the line's amount too large, is refused with the line
    // and the totals as they were, never wrapped round to a negative quantity.
    void growthPastTheBound_data() {
        QTest::addColumn<QString>("path"); // merge, increase
        QTest::addColumn<double>("qty");   // of the line on the bill
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("added"); // by the merge
        QTest::addColumn<QString>("message");
        QTest::newRow("merge at the bound") << "merge" << 1e9 << 1.0 << 0.001 << "Quantity is too large";
        QTest::newRow("merge up to the bound, then a gram more") << "merge twice" << 999999999.0 << 1.0 << 1.0 << "Quantity is too large";
        QTest::newRow("Increase at the bound") << "increase" << 1e9 << 1.0 << 0.0 << "Quantity is too large";
        QTest::newRow("Increase half a unit below the bound") << "increase" << 999999999.5 << 1.0 << 0.0 << "Quantity is too large";
        QTest::newRow("two huge free lines merged") << "merge" << 5e15 << 0.0 << 5e15 << "Quantity is too large";
        QTest::newRow("Increase of a huge free line") << "increase" << 9.3e15 << 0.0 << 0.0 << "Quantity is too large";
        QTest::newRow("merge making the amount too large") << "merge" << 5e8 << 100000.0 << 5e8 << "Amount is too large";
    }
    void growthPastTheBound() {
        QFETCH(QString, path);
        QFETCH(double, qty);
        QFETCH(double, price);
        QFETCH(double, added);
        QFETCH(QString, message);
        BillSession bill(counterKind());
        DocumentItemUI line = lineOfProduct(product("rice", 1, price));
        line.qty = qty;
        bill.addLine(line);
        QStringList notices;
        connect(&bill, &BillSession::notice, this, [&](const QString& text, bool) { notices << text; });
        if (path == "merge twice") {
            line.qty = added;
            bill.addLine(line); // exactly the bound: taken
            QCOMPARE(bill.lines().at(0).qty, 1e9);
            added = 0.001;
        }
        const DocumentItemUI was = bill.lines().at(0);
        const BillTotals before = bill.totals();
        QSignalSpy changed(&bill, &BillSession::lineChanged);
        line.qty = added;
        if (path == "increase") bill.increment(0);
        else bill.addLine(line);
        QCOMPARE(bill.lines(), QList<DocumentItemUI>{was});
        QCOMPARE(bill.totals(), before);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(notices, QStringList{message});
    }

    void formTotalsWithDiscount_data() {
        QTest::addColumn<QString>("discount");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("total");
        QTest::newRow("none") << "0" << 0.0 << 100.0;
        QTest::newRow("part") << "30" << 30.0 << 70.0;
        QTest::newRow("above the subtotal") << "150" << 100.0 << 0.0;
        QTest::newRow("no number") << "abc" << 0.0 << 100.0;
    }
    void formTotalsWithDiscount() {
        QFETCH(QString, discount);
        BillSession bill(formKind());
        bill.addProduct(product("rice", 1, 50));
        bill.increment(0);
        bill.setDiscountText(discount);
        QFETCH(double, stored);
        QFETCH(double, total);
        QCOMPARE(bill.totals(), (BillTotals{100, stored, total}));
    }

    // A refused hold keeps every line, the party and the branch, and stores nothing.
    void refusedHoldKeepsTheBill_data() {
        QTest::addColumn<bool>("form");
        QTest::addColumn<bool>("party");
        QTest::addColumn<bool>("lines");
        QTest::addColumn<bool>("saving");
        QTest::addColumn<QString>("message");
        QTest::newRow("counter, no customer") << false << false << true << false << "Select customer & branch";
        QTest::newRow("form, no customer") << true << false << true << false << "Select customer and branch";
        QTest::newRow("counter, no lines") << false << true << false << false << "No items";
        QTest::newRow("form, no lines") << true << true << false << false << "Nothing to hold";
        QTest::newRow("while saving") << false << true << true << true << "";
    }
    void refusedHoldKeepsTheBill() {
        QFETCH(bool, form);
        QFETCH(bool, party);
        QFETCH(bool, lines);
        QFETCH(bool, saving);
        QFETCH(QString, message);
        BillSession bill(form ? formKind() : counterKind());
        QStringList notices;
        connect(&bill, &BillSession::notice, this, [&](const QString& text, bool) { notices << text; });
        bill.setBranch(branch("b-main", 3));
        if (party) bill.setCustomer(customer("c-asha", "Asha"));
        if (lines) bill.addProduct(product("rice", 1, 50));
        bill.setSaving(saving);
        QVERIFY(!bill.hold());
        QCOMPARE(notices, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(bill.lines().size(), lines ? 1 : 0);
        QCOMPARE(bill.customer().has_value(), party);
        QVERIFY(bill.branch());
        QVERIFY(HeldBills::read(HeldBillKind::sales()).isEmpty());
    }

    // The form holds number, date and discount and starts a new bill; the counter holds
    // parties and lines and keeps serving the same customer at the same branch.
    void holdShapes() {
        QList<HeldEntry> held;
        BillSession form(formKind());
        form.setCustomer(customer("c-asha", "Asha"));
        form.setBranch(branch("b-main", 3));
        form.setNumber("INV-B3-00007");
        form.setDiscountText("5");
        form.addProduct(product("rice", 1, 50));
        QSignalSpy replaced(&form, &BillSession::billReplaced);
        QVERIFY(form.hold());
        QCOMPARE(replaced.size(), 1);
        QVERIFY(form.lines().isEmpty() && !form.customer());
        QCOMPARE(form.discountText(), QString("0"));
        QVERIFY(form.branch());
        held = HeldBills::read(HeldBillKind::sales());
        QCOMPARE(held.size(), 1);
        QVERIFY(held.first().bill.formShape);
        QCOMPARE(held.first().bill.number, std::optional<QString>("INV-B3-00007"));
        QCOMPARE(held.first().bill.discount, std::optional<QString>("5"));
        QCOMPARE(held.first().bill.items.first().productName, std::optional<QString>("rice"));

        BillSession counter(counterKind());
        counter.setCustomer(customer("c-asha", "Asha"));
        counter.setBranch(branch("b-main", 3));
        counter.addProduct(product("rice", 1, 50));
        QVERIFY(counter.hold());
        QVERIFY(counter.lines().isEmpty());
        QVERIFY(counter.customer() && counter.branch());
        held = HeldBills::read(HeldBillKind::sales());
        QCOMPARE(held.size(), 2);
        QVERIFY(!held.last().bill.formShape && !held.last().bill.number);
    }

    // Over lines the session asks "replace?" first: stay keeps the bill and the entry, discard
    // takes the held bill, hold parks the bill first (and keeps it when that is refused).
    void resumeOverLinesAsks_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("withParty");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("heldAfter");
        QTest::newRow("stay") << int(BillChoice::stay) << true << false << 1;
        QTest::newRow("discard") << int(BillChoice::discard) << true << true << 0;
        QTest::newRow("hold") << int(BillChoice::hold) << true << true << 1;
        QTest::newRow("hold refused") << int(BillChoice::hold) << false << false << 1;
    }
    void resumeOverLinesAsks() {
        QFETCH(int, choice);
        QFETCH(bool, withParty);
        QFETCH(bool, taken);
        QFETCH(int, heldAfter);
        const HeldEntry entry = heldBill(counterKind(), 2);
        QCOMPARE(entry.bill.items.size(), 2);
        BillSession bill(counterKind());
        QList<BillQuestion> asked;
        bill.setAsker(answering(BillChoice(choice), &asked));
        bill.setBranch(branch("b-main", 3));
        if (withParty) bill.setCustomer(customer("c-meena", "Meena"));
        bill.addProduct(product("sugar", 2, 40));
        bill.increment(0);
        bill.increment(0);
        QCOMPARE(awaitTask(bill.resume(entry, directory())), taken);
        QCOMPARE(asked, QList<BillQuestion>{BillQuestion::replace});
        const QList<HeldEntry> held = HeldBills::read(HeldBillKind::sales());
        QCOMPARE(held.size(), heldAfter);
        if (taken) {
            QCOMPARE(bill.lines().size(), 2);
            QCOMPARE(bill.lines().first().product->uuid, QString("rice"));
            QCOMPARE(bill.customer()->uuid, QString("c-asha"));
            QCOMPARE(bill.totals().total, 90.0);
            if (heldAfter) QCOMPARE(held.first().bill.partyName, std::optional<QString>("Meena")); // the bill it replaced
        } else {
            QCOMPARE(bill.lines().size(), 1);
            QCOMPARE(bill.lines().first().qty, 3.0);
            QCOMPARE(held.first().bill.partyName, std::optional<QString>("Asha")); // the entry stays
        }
    }

    // Without lines nothing is asked; the form takes number, date and discount, the counter
    // only parties and lines.
    void resumeIntoEmptyBill() {
        for (const bool form : {true, false}) {
            state::Preferences::clear();
            const HeldEntry entry = heldBill(formKind(), 1);
            BillSession bill(form ? formKind() : counterKind());
            QList<BillQuestion> asked;
            bill.setAsker(answering(BillChoice::stay, &asked));
            QVERIFY(awaitTask(bill.resume(entry, directory())));
            QVERIFY(asked.isEmpty());
            QCOMPARE(bill.number(), form ? QString("INV-B3-00007") : QString());
            QCOMPARE(bill.totals().total, form ? 45.0 : 50.0);
            QCOMPARE(bill.branch()->uuid, QString("b-main"));
            QVERIFY(HeldBills::read(HeldBillKind::sales()).isEmpty());
        }
    }

    void leave_data() {
        QTest::addColumn<bool>("hasBill");
        QTest::addColumn<bool>("withParty");
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<int>("questions");
        QTest::newRow("nothing on screen") << false << false << int(BillChoice::stay) << true << 0;
        QTest::newRow("stay") << true << true << int(BillChoice::stay) << false << 1;
        QTest::newRow("discard") << true << true << int(BillChoice::discard) << true << 1;
        QTest::newRow("hold") << true << true << int(BillChoice::hold) << true << 1;
        QTest::newRow("hold refused") << true << false << int(BillChoice::hold) << false << 1;
    }
    void leave() {
        QFETCH(bool, hasBill);
        QFETCH(bool, withParty);
        QFETCH(int, choice);
        QFETCH(bool, leaves);
        QFETCH(int, questions);
        BillSession bill(counterKind());
        QList<BillQuestion> asked;
        bill.setAsker(answering(BillChoice(choice), &asked));
        if (hasBill) {
            bill.setBranch(branch("b-main", 3));
            bill.addProduct(product("rice", 1, 50));
        }
        if (withParty) bill.setCustomer(customer("c-asha", "Asha"));
        QCOMPARE(awaitTask(bill.leave()), leaves);
        QCOMPARE(asked.size(), questions);
        if (questions) QCOMPARE(asked.first(), BillQuestion::leave);
        // Lines leave only with a hold or a discard.
        if (hasBill && !leaves) QCOMPARE(bill.lines().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestBillSession)
#include "tst_bill_session.moc"
