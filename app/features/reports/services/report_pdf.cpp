/*
 * Turns report rows into a ReportDocument, lays that out and saves it as a PDF. Each report's
 * document() fills the title, columns and text cells through one of three shared builders, and
 * generate() passes the result to save(), which runs layout(), rendering and writing in that
 * order. Cells are matched to columns by position alone, so a builder's column list and its row
 * list must change together.
 */
#include "features/reports/services/report_pdf.h"

#include "core/documents/document_output.h"
#include "core/documents/pdf_renderer.h"
#include "core/format/formats.h"

namespace reports {

namespace {

// One inch is 2.54 cm or 72 points, so this is about 56.7 points.
constexpr double kMargin = 2 * 72.0 / 2.54; // 2 cm in points
const QColor kHeadShade(0xEE, 0xEE, 0xEE);
const QColor kLines(0x60, 0x60, 0x60);

// Heading and body rows differ only in the shade behind them; border and padding are shared.
documents::RowOptions tableRow(bool head) {
    documents::RowOptions o;
    if (head) o.background = kHeadShade;
    o.border = kLines;
    o.cellPadding = 4;
    return o;
}

} // namespace

QString pdfAmount(double value) { return formats::amount(value); }

// Adds the parts from top to bottom: title, gap, opening bands, table or empty text, closing
// bands. The bands do not depend on the rows, so a ledger without entries still prints its opening
// balance and totals around "No data available". With no rows and no empty text, the heading row
// is printed alone.
documents::DocumentLayout ReportDocument::layout() const {
    documents::DocumentLayout doc(10);
    doc.text(title, {.size = 20, .bold = true}, documents::Align::center);
    doc.space(titleGap);
    if (before) before(doc);
    if (rows.isEmpty() && !emptyText.isEmpty()) {
        doc.text(emptyText);
    } else {
        QList<documents::Cell> head;
        for (const ReportColumn& c : columns)
            head.append({c.heading, c.flex, c.amount ? documents::Align::right : documents::Align::left, true});
        doc.row(head, tableRow(true));
        // Applies to the row added last, so it has to stand directly after the heading row and
        // before the first body row.
        doc.repeatLastOnNewPage();
        const documents::RowOptions body = tableRow(false);
        for (const QStringList& r : rows) {
            QList<documents::Cell> cells;
            cells.reserve(columns.size());
            for (qsizetype i = 0; i < columns.size(); ++i) {
                const ReportColumn& c = columns[i];
                // value(i) gives an empty text when a row has fewer cells than there are columns,
                // so a short row prints blanks instead of reading past its end. Cells beyond the
                // last column are left out.
                cells.append({r.value(i), c.flex, c.amount ? documents::Align::right : documents::Align::left});
            }
            doc.row(std::move(cells), body);
        }
        // Ends the repeat before the closing bands are added; otherwise a band that falls on a new
        // page would get the table's heading row above it.
        doc.stopRepeating();
    }
    if (after) after(doc);
    return doc;
}

QByteArray ReportDocument::pdf() const {
    // The title and the heading row in the bold face.
    return documents::renderPdf(layout(), documents::PageFormat::a4Landscape(kMargin), title, true);
}

namespace {

// The bytes and the name are taken by value because the coroutine can outlive its caller:
// generate() calls save() on a temporary document that is gone before the saving ends. Nothing in
// here may refer back to that document.
QCoro::Task<QString> saveBytes(QByteArray bytes, QString fileName) {
    QCoro::Task<QString> saving = documents::savePdf(bytes, fileName);
    co_return co_await std::move(saving);
}

} // namespace

// The name depends on the title alone: "Day Book" gives "day_book.pdf" on every run. Characters
// other than spaces are not replaced.
QString ReportDocument::fileName() const { return title.toLower().replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".pdf"); }

// Built before anything is saved, so that a failure to build leaves no file behind.
QCoro::Task<QString> ReportDocument::save() const { return saveBytes(pdf(), fileName()); }

namespace {

// The order must match the cells that entryReport() appends: credit stands before debit, and the
// balance is last.
const QList<ReportColumn> kEntryColumns = {{QStringLiteral("Date"), 3},   {QStringLiteral("Type"), 3},
                                           {QStringLiteral("Reference"), 3}, {QStringLiteral("Credit"), 2, true},
                                           {QStringLiteral("Debit"), 2, true}, {QStringLiteral("Balance"), 2, true}};

// Builds the sales and purchase tables, whose rows differ only in the other party's name. `party`
// is a pointer to that member, so r.*party reads customerName for sales and supplierName for
// purchases and fills the third column under `partyHeading`.
template <class Row>
ReportDocument documentReport(const QString& title, const QString& partyHeading, const QList<Row>& rows,
                              QString Row::*party) {
    ReportDocument d;
    d.title = title;
    d.columns = {{QStringLiteral("Invoice"), 3},        {QStringLiteral("Date"), 3},
                 {partyHeading, 4},                     {QStringLiteral("Total"), 2, true},
                 {QStringLiteral("Return"), 2, true},   {QStringLiteral("Net"), 2, true},
                 {QStringLiteral("Paid"), 2, true},     {QStringLiteral("Balance"), 2, true}};
    d.rows.reserve(rows.size());
    for (const Row& r : rows)
        d.rows.append({r.invoiceNo, r.date, r.*party, pdfAmount(r.grandTotal), pdfAmount(r.returnAmount),
                       pdfAmount(r.netTotal), pdfAmount(r.paidAmount), pdfAmount(r.balance)});
    return d;
}

// Serves receipts and payments: it compiles for a row type that has date, title, note and amount.
// No empty text is set, so an empty list still prints its heading row.
template <class Row>
ReportDocument voucherReport(const QString& title, const QList<Row>& rows) {
    ReportDocument d;
    d.title = title;
    d.columns = {{QStringLiteral("Date"), 2}, {QStringLiteral("Title"), 3}, {QStringLiteral("Note"), 4},
                 {QStringLiteral("Amount"), 2, true}};
    d.rows.reserve(rows.size());
    for (const Row& r : rows) d.rows.append({r.date, r.title, r.note, pdfAmount(r.amount)});
    return d;
}

// Shared by the ledger and the day book. The ledger adds its bands to the returned document
// afterwards.
ReportDocument entryReport(const QString& title, const QList<DayBookModel>& entries) {
    ReportDocument d;
    d.title = title;
    d.columns = kEntryColumns;
    d.emptyText = QStringLiteral("No data available");
    d.rows.reserve(entries.size());
    for (const DayBookModel& e : entries)
        d.rows.append({e.date, e.type, e.refNo, pdfAmount(e.credit), pdfAmount(e.debit), pdfAmount(e.balance)});
    return d;
}

} // namespace

} // namespace reports

using reports::ReportDocument;

ReportDocument SalesReportPdf::document(const QList<SalesReportModel>& rows) {
    return reports::documentReport(QStringLiteral("Sales Report"), QStringLiteral("Customer"), rows,
                                   &SalesReportModel::customerName);
}
// Not a coroutine itself: the PDF is built during this call, so a building error is thrown here,
// while a saving error comes out when the task is awaited. The other generate() members work the
// same way.
QCoro::Task<QString> SalesReportPdf::generate(QList<SalesReportModel> rows) { return document(rows).save(); }

ReportDocument PurchaseReportPdf::document(const QList<PurchaseReportModel>& rows) {
    return reports::documentReport(QStringLiteral("Purchase Report"), QStringLiteral("Supplier"), rows,
                                   &PurchaseReportModel::supplierName);
}
QCoro::Task<QString> PurchaseReportPdf::generate(QList<PurchaseReportModel> rows) { return document(rows).save(); }

ReportDocument ReceiptReportPdf::document(const QList<ReceiptReportModel>& rows) {
    return reports::voucherReport(QStringLiteral("Receipt Report"), rows);
}
QCoro::Task<QString> ReceiptReportPdf::generate(QList<ReceiptReportModel> rows) { return document(rows).save(); }

ReportDocument PaymentReportPdf::document(const QList<PaymentReportModel>& rows) {
    return reports::voucherReport(QStringLiteral("Payment Report"), rows);
}
QCoro::Task<QString> PaymentReportPdf::generate(QList<PaymentReportModel> rows) { return document(rows).save(); }

// Adds the ledger's bands to the plain entry table. Both lambdas run only when layout() is called,
// after this function has returned, so they hold copies of the figures; capturing `summary` by
// reference would leave them reading a dead object.
ReportDocument LedgerPdf::document(const QList<DayBookModel>& entries, const LedgerSummaryModel& summary) {
    ReportDocument d = reports::entryReport(QStringLiteral("Ledger Report"), entries);
    d.titleGap = 15;
    d.before = [opening = summary.openingBalance](documents::DocumentLayout& doc) {
        doc.row({{QStringLiteral("Opening Balance"), 1, documents::Align::left, true},
                 {reports::pdfAmount(opening), 1, documents::Align::right, true}},
                {.background = QColor(0xEE, 0xEE, 0xEE), .padding = 8});
        doc.space(10);
    };
    d.after = [summary](documents::DocumentLayout& doc) {
        doc.space(10);
        // Qt's text layout breaks the line at this character without starting a new paragraph, so
        // the label stands above its amount in one cell.
        const QChar lineBreak(QChar::LineSeparator);
        const auto item = [&](const char* label, double value) {
            return documents::Cell{QString::fromLatin1(label) + lineBreak + reports::pdfAmount(value), 1,
                                   documents::Align::center, true};
        };
        doc.row({item("Total Credit", summary.totalCredit), item("Total Debit", summary.totalDebit),
                 item("Closing Balance", summary.closingBalance)},
                {.background = QColor(0xE0, 0xE0, 0xE0), .padding = 8});
    };
    return d;
}
QCoro::Task<QString> LedgerPdf::generate(QList<DayBookModel> entries, LedgerSummaryModel summary) {
    return document(entries, summary).save();
}

ReportDocument DayBookPdf::document(const QList<DayBookModel>& entries) {
    return reports::entryReport(QStringLiteral("Day Book"), entries);
}
QCoro::Task<QString> DayBookPdf::generate(QList<DayBookModel> entries) { return document(entries).save(); }
