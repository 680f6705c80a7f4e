// Sales, sale returns, estimates, receipts and payments as the documents read them: which
// record field lands in which view field, and what is left absent so the layouts print "-"
// or "Cash". One sale goes through its A4 PDF to show the view reaches the layout.
#include <QtTest>

#include "features/estimates/services/estimate_invoice_view.h"
#include "features/sales/bill_lines.h"
#include "features/sales/services/sale_invoice_view.h"
#include "features/sales/services/sale_pdf_service.h"
#include "features/sales_return/services/sale_return_invoice_view.h"
#include "features/vouchers/services/voucher_document_view.h"
#include "support/await_task.h"
#include "support/pdf_tools.h"
#include "support/test_environment.h"

namespace {

// The uuid is derived from the name, so "Asha" becomes "c-Asha" and the same name gives the same
// identity in every test.
Customer customer(const QString& name) {
    Customer c;
    c.uuid = QStringLiteral("c-") + name;
    c.name = name;
    return c;
}

AccountHead head(const QString& name) {
    AccountHead h;
    h.uuid = QStringLiteral("h-") + name;
    h.name = name;
    return h;
}

// Passing std::nullopt as the name leaves the line without a product, which is how a test gets a
// line that has nothing to be named by. The total is worked out from the other arguments: 2 × 50
// less 5 is 95.
DocumentLine line(std::optional<QString> productName, double qty, double price, double discount) {
    DocumentLine l;
    if (productName) {
        Product p;
        p.uuid = QStringLiteral("p-") + *productName;
        // The two names differ on purpose: "Rice" in English and "ml-Rice" in Malayalam, so a
        // comparison shows which language was read.
        p.translations = jsonio::Translations{{QStringLiteral("en"), *productName},
                                              {QStringLiteral("ml"), QStringLiteral("ml-") + *productName}};
        l.product = p;
    }
    l.quantity = qty;
    l.price = price;
    l.discount = discount;
    // The total is not rounded here. 0.5 × 2.01 stays a double just under 1.005, and
    // printedLinesAddUp depends on that.
    l.total = qty * price - discount;
    return l;
}

// A fixed local time, so the date comparisons do not depend on when the tests run.
const QDateTime kDate(QDate(2025, 3, 5), QTime(10, 30));

} // namespace

// Each test fills a record in memory, converts it to its view and compares the fields. The two
// sale tests go on to generate PDFs from the view and search their text. The tests share nothing
// but the environment.
class TestDocumentViews : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;

private slots:
    // Qt Test runs this once, before the first test. The member keeps the environment alive for as
    // long as the test object exists.
    void initTestCase() { _env = std::make_unique<testsupport::TestEnvironment>(); }

    void sale_data() {
        QTest::addColumn<bool>("withParties");
        QTest::newRow("customer and account head") << true;
        QTest::newRow("walk-in, cash, no number") << false;
    }
    // In the walk-in row the number, customer and account head are never set, so the same
    // comparisons check that absent values stay absent.
    void sale() {
        QFETCH(bool, withParties);
        Sale s;
        if (withParties) {
            s.invoiceNo = QStringLiteral("INV-B1-00001");
            s.customer = customer(QStringLiteral("Asha"));
            s.accountHead = head(QStringLiteral("Bank"));
        }
        s.saleDate = kDate;
        // The second line has no product, to check that the view still gives it a name to print.
        s.items = {line(QStringLiteral("Rice"), 2, 50, 5), line(std::nullopt, 1, 10, 0)};
        // The amounts are set by hand and agree with each other: the lines give 95 + 10 = 105, and
        // 105 less 3 plus the tax of 7 is 109.
        s.subtotal = 105;
        s.discount = 3;
        s.tax = 7; // not printed
        s.total = 109;

        const documents::InvoiceView v = saleInvoiceView(s);
        QCOMPARE(v.number, s.invoiceNo);
        QCOMPARE(v.date, kDate);
        // The view holds an absent party or payment head as std::nullopt, not as "-" or "Cash".
        // Those words are checked further down, in the text of the page.
        QCOMPARE(v.partyName, withParties ? std::optional(QStringLiteral("Asha")) : std::nullopt);
        QCOMPARE(v.paymentHead, withParties ? std::optional(QStringLiteral("Bank")) : std::nullopt);
        QCOMPARE(v.lines.size(), 2);
        QCOMPARE(v.lines[0].name(QStringLiteral("ml")), QStringLiteral("ml-Rice"));
        QCOMPARE(v.lines[0].discount, 5.0);
        QCOMPARE(v.lines[0].total, 95.0);
        // Unlike an absent party, a missing product name is already "-" in the view.
        QCOMPARE(v.lines[1].name(QStringLiteral("en")), QStringLiteral("-"));
        QCOMPARE(v.subtotal, 105.0);
        QCOMPARE(v.discount, 3.0);
        QCOMPARE(v.total, 109.0);

        // Through the A4 layout: the number, party and payment lines and the line's name.
        const QByteArray pdf = testsupport::awaitTask(SalePdfService::generate(v));
        // simplified() turns each run of spaces and line breaks into one space, so a whole table
        // row can be matched as a single string.
        const QString text = testsupport::pdfText(pdf).simplified();
        QVERIFY2(text.contains(withParties ? QStringLiteral("Invoice: INV-B1-00001") : QStringLiteral("Invoice: -")),
                 qPrintable(text));
        QVERIFY(text.contains(withParties ? QStringLiteral("Customer: Asha") : QStringLiteral("Customer: -")));
        QVERIFY(text.contains(withParties ? QStringLiteral("Payment: Bank") : QStringLiteral("Payment: Cash")));
        QVERIFY(text.contains(QStringLiteral("Rice 2.0 50.00 5.00 95.00")));
        QVERIFY(text.contains(QStringLiteral("Grand Total: ₹109.00")));
    }

    // A bill of three lines of 0.5 × ₹2.01 (1.005 each) prints ₹1.01 on every line and a
    // subtotal and total of ₹3.03, on the A4 page and on the roll.
    void printedLinesAddUp() {
        QList<DocumentItemUI> items;
        for (const QString& name : {QStringLiteral("Salt"), QStringLiteral("Soap"), QStringLiteral("Sugar")}) {
            // The items start from unrounded totals. As a double, 0.5 × 2.01 lies slightly below
            // 1.005, so plain two-place formatting would give 1.00.
            items.append(DocumentItemUI::fromModel(line(name, 0.5, 2.01, 0)));
        }
        // Totals and document lines are taken from the same items, so the printed sums can be
        // compared with the printed rows: 3 × 1.01 is 3.03.
        const BillTotals totals = formTotals(items, QString());
        Sale s;
        s.saleDate = kDate;
        for (const DocumentItemUI& item : items) s.items.append(item.toModel());
        s.subtotal = totals.subtotal;
        s.total = totals.total;
        const documents::InvoiceView v = saleInvoiceView(s);

        const QByteArray a4 = testsupport::awaitTask(SalePdfService::generate(v));
        const QString text = testsupport::pdfText(a4).simplified();
        for (const char* name : {"Salt", "Soap", "Sugar"})
            QVERIFY2(text.contains(QLatin1String(name) + QStringLiteral(" 0.5 2.01 0.00 1.01")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("3.03")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Grand Total: ₹3.03")));
        // These are the figures that would appear if rounding came too late: 1.00 for a line, and
        // 3.01 for three unrounded amounts added up to just under 3.015.
        QVERIFY(!text.contains(QStringLiteral("1.00 ")) && !text.contains(QStringLiteral("3.01")));

        const QString roll = testsupport::pdfText(testsupport::awaitTask(SalePdfService::generateThermal(v))).simplified();
        // The roll's match leaves out the item name, so the same text must occur once for each of
        // the three items.
        QCOMPARE(roll.count(QStringLiteral("0.5 x 2.01 1.01")), 3);
        QVERIFY2(roll.contains(QStringLiteral("3.03")) && !roll.contains(QStringLiteral("3.01")), qPrintable(roll));
    }

    // The return prints its own number, never the returned sale's.
    void saleReturn() {
        Sale sold;
        sold.invoiceNo = QStringLiteral("INV-B1-00007");
        SaleReturn r;
        r.sale = sold;
        r.invoiceNo = QStringLiteral("SR-00002");
        r.returnDate = kDate;
        r.customer = customer(QStringLiteral("Ravi"));
        r.items = {line(QStringLiteral("Oil"), 1.5, 100, 0)};
        r.total = 150;
        const documents::InvoiceView v = saleReturnInvoiceView(r);
        QCOMPARE(v.number, std::optional(QStringLiteral("SR-00002")));
        QCOMPARE(v.date, kDate);
        QCOMPARE(v.partyName, std::optional(QStringLiteral("Ravi")));
        QCOMPARE(v.lines.size(), 1);
        QCOMPARE(v.lines[0].quantity, 1.5);
        QCOMPARE(v.total, 150.0);

        // Only the return's own number and customer are cleared. The sale with INV-B1-00007 is
        // still attached, so an absent number shows that the view does not fall back to it.
        r.invoiceNo.reset();
        r.customer.reset();
        QCOMPARE(saleReturnInvoiceView(r).number, std::nullopt);
        QCOMPARE(saleReturnInvoiceView(r).partyName, std::nullopt);
    }

    void estimate() {
        Estimate e;
        e.estimateNo = QStringLiteral("EST-B1-00003");
        e.estimateDate = kDate;
        e.customer = customer(QStringLiteral("Meena"));
        e.items = {line(QStringLiteral("Soap"), 3, 20, 0)};
        e.subtotal = 60;
        e.discount = 10;
        e.total = 50;
        const documents::InvoiceView v = estimateInvoiceView(e);
        QCOMPARE(v.number, std::optional(QStringLiteral("EST-B1-00003")));
        QCOMPARE(v.partyName, std::optional(QStringLiteral("Meena")));
        // An estimate gets no payment head even when a customer is set.
        QCOMPARE(v.paymentHead, std::nullopt);
        QCOMPARE(v.lines.size(), 1);
        QCOMPARE(v.discount, 10.0);
        QCOMPARE(v.total, 50.0);
    }

    // Receipts and payments: one conversion; the parties are passed as they are (the layout
    // chooses the customer over the supplier) and the server id names the file.
    void vouchers_data() {
        QTest::addColumn<bool>("payment");
        QTest::addColumn<bool>("parties");
        QTest::newRow("receipt with parties") << false << true;
        QTest::newRow("payment with parties") << true << true;
        QTest::newRow("receipt without anything") << false << false;
        QTest::newRow("payment without anything") << true << false;
    }
    void vouchers() {
        QFETCH(bool, payment);
        QFETCH(bool, parties);
        // The generic lambda takes the voucher by value and is compiled once for Payment and once
        // for Receipt, so both need the same field names. A failing QCOMPARE returns from the
        // lambda only, so the call to it must stay the last step of the test.
        const auto check = [&](auto v) {
            if (parties) {
                v.id = 57;
                v.customer = customer(QStringLiteral("Asha"));
                Supplier s;
                s.uuid = QStringLiteral("s1");
                s.name = QStringLiteral("Kiran Traders");
                v.supplier = s;
                v.accountHead = head(QStringLiteral("Rent"));
                v.note = QStringLiteral("March");
            }
            // Amount and date are set in every row, so a voucher without anything else still has
            // to carry both.
            v.amount = 1500;
            v.date = kDate;
            const documents::VoucherView d = voucherDocumentView(v);
            QCOMPARE(d.serverId, parties ? std::optional<qint64>(57) : std::nullopt);
            QCOMPARE(d.customerName, parties ? std::optional(QStringLiteral("Asha")) : std::nullopt);
            QCOMPARE(d.supplierName, parties ? std::optional(QStringLiteral("Kiran Traders")) : std::nullopt);
            QCOMPARE(d.headName, parties ? std::optional(QStringLiteral("Rent")) : std::nullopt);
            QCOMPARE(d.note, parties ? std::optional(QStringLiteral("March")) : std::nullopt);
            QCOMPARE(d.amount, 1500.0);
            QCOMPARE(d.date, kDate);
        };
        if (payment) check(Payment{});
        else check(Receipt{});
    }
};

QTEST_MAIN(TestDocumentViews)
#include "tst_document_views.moc"
