#pragma once
// The report PDFs: one table writer and a thin member per report.
//
// Every report prints on A4 landscape pages with 2 cm margins: its title in bold at 20 points,
// a gap, optional bands (the ledger's opening balance), a bordered table whose heading row
// repeats at the top of every page the table continues on, and optional closing bands (the
// ledger's totals). Amounts are written with two decimals and no currency sign; dates as the
// server sent them. A report with an empty text prints that text in place of an empty table.
// The PDF keeps its text: pdftotext reads the report back.
//
// generate() builds the PDF and saves it into the user's documents folder the way documents are
// saved, under the report's file name; it gives the saved file's path and throws what building
// or saving threw, for the screen to show.
#include "core/documents/document_layout.h"
#include "features/reports/models/report_rows.h"

#include <QByteArray>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>

namespace reports {

struct ReportColumn {
    QString heading;
    int flex = 1;
    bool amount = false; // right-aligned
};

struct ReportDocument {
    QString title;
    double titleGap = 10;
    QList<ReportColumn> columns;
    QList<QStringList> rows;
    QString emptyText;                                    // "" prints the heading row alone
    std::function<void(documents::DocumentLayout&)> before; // bands above the table
    std::function<void(documents::DocumentLayout&)> after;  // bands below it

    documents::DocumentLayout layout() const;
    QByteArray pdf() const;
    // The title in lower case, "_" for each space, and ".pdf": "sales_report.pdf".
    QString fileName() const;
    // Saves the PDF as documents are saved (documents::savePdf) and gives its path.
    QCoro::Task<QString> save() const;
};

// The table's amount text: 1250.5 -> 1250.50, -20 -> -20.00.
QString pdfAmount(double value);

} // namespace reports

struct SalesReportPdf {
    static reports::ReportDocument document(const QList<SalesReportModel>& rows);
    static QCoro::Task<QString> generate(QList<SalesReportModel> rows);
};
struct PurchaseReportPdf {
    static reports::ReportDocument document(const QList<PurchaseReportModel>& rows);
    static QCoro::Task<QString> generate(QList<PurchaseReportModel> rows);
};
struct ReceiptReportPdf {
    static reports::ReportDocument document(const QList<ReceiptReportModel>& rows);
    static QCoro::Task<QString> generate(QList<ReceiptReportModel> rows);
};
struct PaymentReportPdf {
    static reports::ReportDocument document(const QList<PaymentReportModel>& rows);
    static QCoro::Task<QString> generate(QList<PaymentReportModel> rows);
};
struct LedgerPdf {
    static reports::ReportDocument document(const QList<DayBookModel>& entries, const LedgerSummaryModel& summary);
    static QCoro::Task<QString> generate(QList<DayBookModel> entries, LedgerSummaryModel summary);
};
struct DayBookPdf {
    static reports::ReportDocument document(const QList<DayBookModel>& entries);
    static QCoro::Task<QString> generate(QList<DayBookModel> entries);
};
