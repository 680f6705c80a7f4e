// The report PDFs: one table writer on A4 landscape whose heading row repeats on every page
// the table continues on, amounts with two decimals and no sign, the ledger's bands, and the
// hand-over to the print dialog as the job "Document".
#include <QtTest>

#include "core/documents/document_output.h"
#include "features/reports/services/report_pdf.h"
#include "support/await_task.h"
#include "support/pdf_tools.h"
#include "support/server_fixture.h"

using testsupport::awaitTask;

namespace {

QList<SalesReportModel> sales(int count) {
    QList<SalesReportModel> rows;
    for (int i = 0; i < count; ++i) {
        SalesReportModel r;
        r.invoiceNo = QStringLiteral("INV-%1").arg(1000 + i);
        r.date = QStringLiteral("2024-03-05 14:30:00");
        r.customerName = i % 2 ? QStringLiteral("Walk-in") : QStringLiteral("Meena Stores");
        r.grandTotal = 1250;
        r.returnAmount = 0.5;
        r.netTotal = 1249.5;
        r.paidAmount = 1269.5;
        r.balance = -20;
        rows << r;
    }
    return rows;
}

} // namespace

class TestReportPdf : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;

private slots:
    // QtTest runs this before each test function and cleanup after it, so no test sees the saved
    // documents or failure switches of another.
    void init() { _world = std::make_unique<testsupport::ServerFixture>(); }
    void cleanup() { _world.reset(); }

    void oneShortPage() {
        const QByteArray pdf = SalesReportPdf::document(sales(3)).pdf();
        QCOMPARE(testsupport::pdfPageCount(pdf), 1);
        const QSizeF size = testsupport::pdfPageSize(pdf);
        // A4 landscape is 297 by 210 mm, which is 841.89 by 595.28 points; the comparison allows
        // less than one point of rounding.
        QVERIFY(qAbs(size.width() - 841.89) < 1 && qAbs(size.height() - 595.28) < 1);
        const QString text = testsupport::pdfText(pdf);
        QString missing;
        // The texts have to follow one another, so a swapped column fails even when every value is
        // printed. The first row is spelled out in full and the other two only by their numbers.
        QVERIFY2(testsupport::inOrder(text, {"Sales Report", "Invoice", "Date", "Customer", "Total", "Return", "Net",
                                             "Paid", "Balance", "INV-1000", "2024-03-05 14:30:00", "Meena Stores",
                                             "1250.00", "0.50", "1249.50", "1269.50", "-20.00", "INV-1001", "INV-1002"},
                                       &missing),
                 qPrintable(missing));
        // Only the currency sign must be absent; the minus of -20.00 is expected above.
        QVERIFY(!text.contains("₹"));
        // The title (and the heading row) in the embedded bold face, the rows in the regular one.
        QStringList faces;
        for (const testsupport::PdfFont& f : testsupport::pdfFonts(pdf)) {
            QVERIFY2(f.embedded, qPrintable(f.name));
            faces << f.name;
        }
        // The filter matches part of a name, so a prefix before the font name does no harm. A size
        // of exactly one also fails if the same face is listed twice.
        QVERIFY2(faces.filter("NotoSans-Bold").size() == 1, qPrintable(faces.join(", ")));
        QVERIFY2(faces.filter("NotoSans-Regular").size() == 1, qPrintable(faces.join(", ")));
    }

    // Every row once, the heading again at the top of each further page, the title only on
    // the first.
    void longTablesRepeatTheirHeading() {
        // Ninety rows run from INV-1000 to INV-1089. All the numbers have four digits, so none is
        // contained in another and the text searches below cannot match the wrong row.
        const int count = 90;
        const QByteArray pdf = PurchaseReportPdf::document({}).pdf(); // empty: title and heading
        QVERIFY(testsupport::pdfText(pdf).contains("Supplier"));
        QList<PurchaseReportModel> rows;
        // Only number, date and supplier are filled in, since this test looks at no amounts.
        for (const SalesReportModel& s : sales(count)) {
            PurchaseReportModel p;
            p.invoiceNo = s.invoiceNo;
            p.date = s.date;
            p.supplierName = QStringLiteral("Kaveri Wholesale");
            rows << p;
        }
        const QByteArray long_ = PurchaseReportPdf::document(rows).pdf();
        const int pages = testsupport::pdfPageCount(long_);
        // Three pages or more give at least one middle page, which both starts and ends inside the
        // table.
        QVERIFY(pages >= 3);
        // A form feed separates the pages in the extracted text. Empty parts are dropped, so the
        // size check also fails for a page without text, and it keeps texts[p] within range.
        const QStringList texts = testsupport::pdfText(long_).split(QChar('\f'), Qt::SkipEmptyParts);
        QCOMPARE(texts.size(), pages);
        int seen = 0;
        for (int p = 0; p < pages; ++p) {
            const QString page = texts[p];
            QCOMPARE(page.contains("Purchase Report"), p == 0);
            const int head = page.indexOf("Invoice");
            QVERIFY2(head >= 0, qPrintable(QString("no heading on page %1").arg(p + 1)));
            // The first invoice number must come after the heading, which puts the heading above
            // the rows and not merely somewhere on the page.
            QVERIFY(page.indexOf("INV-") > head);
            seen += page.count("INV-");
        }
        // The total alone would accept one row printed twice and another lost. Together with the
        // search for each of the 90 numbers it proves that every row appears exactly once.
        QCOMPARE(seen, count);
        for (int i = 0; i < count; ++i) QVERIFY(testsupport::pdfText(long_).contains(QStringLiteral("INV-%1").arg(1000 + i)));
    }

    void ledgerBandsAndEmptyEntries() {
        // The figures agree with the summary below: 250.25 opening plus 1500 credit less 0 debit
        // gives 1750.25.
        DayBookModel e{"2024-05-01 10:30:00", "SALE", "INV-9", 1500, 0, 1750.25};
        const LedgerSummaryModel s{250.25, 1500, 0, 1750.25};
        const QString text = testsupport::pdfText(LedgerPdf::document({e}, s).pdf());
        QString missing;
        QVERIFY2(testsupport::inOrder(text, {"Ledger Report", "Opening Balance", "250.25", "Date", "Type", "Reference",
                                             "Credit", "Debit", "Balance", "2024-05-01 10:30:00", "SALE", "INV-9",
                                             "1500.00", "1750.25", "Total Credit", "Total Debit", "Closing Balance"},
                                       &missing),
                 qPrintable(missing));
        // With no entries the day book prints a message in place of the table, so even the column
        // headings are gone; the empty purchase report above keeps its heading.
        const QString empty = testsupport::pdfText(DayBookPdf::document({}).pdf());
        QVERIFY(empty.contains("Day Book"));
        QVERIFY(empty.contains("No data available"));
        QVERIFY(!empty.contains("Reference"));
        const QString receipts = testsupport::pdfText(
            ReceiptReportPdf::document({ReceiptReportModel{{1, "2024-05-01", "Cash", "", 1500, "Ravi"}}}).pdf());
        QVERIFY(testsupport::inOrder(receipts, {"Receipt Report", "Date", "Title", "Note", "Amount", "2024-05-01", "Cash",
                                                "1500.00"}));
        QVERIFY(!receipts.contains("Ravi")); // the party is not printed
    }

    void savedAsDocumentsAreAndFailuresPassedOn() {
        // This refers to the fake held by _world, so it is valid only until cleanup.
        auto& printing = *_world->plugins.fakes().printing;
        const QString path = awaitTask(DayBookPdf::generate({DayBookModel{"2024-05-01", "receipt", "R1", 10, 0, 10}}));
        QCOMPARE(printing.saved.size(), 1);
        QCOMPARE(printing.saved.first().name, QString("day_book.pdf"));
        QCOMPARE(path, printing.savedFolder + "/day_book.pdf");
        QVERIFY(testsupport::pdfText(printing.saved.first().pdf).contains("R1"));
        QVERIFY(printing.printed.isEmpty());
        // The switch is set after the successful save, so the first half is unaffected. The error
        // has to come out of the awaited task instead of ending as an empty path.
        printing.failSave = true;
        QVERIFY_THROWS_EXCEPTION(documents::DocumentOutputError, awaitTask(SalesReportPdf::generate(sales(1))));
    }
};

QTEST_MAIN(TestReportPdf)
#include "tst_report_pdf.moc"
