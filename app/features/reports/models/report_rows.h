#pragma once
// The rows of the server's reports, read leniently: a report never rejects a row for a bad
// value, each field takes its default instead (0, "", "Walk-in"...). A row that is not an
// object fails the answer it came in.
#include "core/json/json_readers.h"

#include <QString>

namespace reports {

// A lenient integer: a JSON integer, or the text of a whole number ("15"); anything else
// (15.0, "15.0", "abc", null) gives 0.
qint64 lenientInteger(const jsonio::Json& row, const char* key);
// The text of `nested`'s "name" when `nested` is an object with a name; else none.
std::optional<QString> nestedName(const jsonio::Json& row, const char* nested);

} // namespace reports

// One sale of the sales report.
struct SalesReportModel {
    qint64 id = 0;
    QString invoiceNo;
    QString date; // as the server sent it ("date", else "sale_date")
    QString customerName;
    double grandTotal = 0;
    double paidAmount = 0;
    double returnAmount = 0;
    double netTotal = 0;
    double balance = 0;

    static SalesReportModel fromJson(const jsonio::Json& json);
    bool operator==(const SalesReportModel&) const = default;
};

// One purchase of the purchase report.
struct PurchaseReportModel {
    qint64 id = 0;
    QString invoiceNo;
    QString date; // "date", else "purchase_date"
    QString supplierName;
    double grandTotal = 0;
    double paidAmount = 0;
    double returnAmount = 0;
    double netTotal = 0;
    double balance = 0;

    static PurchaseReportModel fromJson(const jsonio::Json& json);
    bool operator==(const PurchaseReportModel&) const = default;
};

// One receipt or payment of the receipt and payment reports. `title` is the account head's
// name, else the report's word ("Receipt", "Payment"); `partyName` the customer's name, else
// the supplier's, else "".
struct VoucherReportRow {
    qint64 id = 0;
    QString date;
    QString title;
    QString note;
    double amount = 0;
    QString partyName;

    static VoucherReportRow fromJson(const jsonio::Json& json, const QString& defaultTitle);
    bool operator==(const VoucherReportRow&) const = default;
};

struct ReceiptReportModel : VoucherReportRow {
    static ReceiptReportModel fromJson(const jsonio::Json& json) {
        return {VoucherReportRow::fromJson(json, QStringLiteral("Receipt"))};
    }
};

struct PaymentReportModel : VoucherReportRow {
    static PaymentReportModel fromJson(const jsonio::Json& json) {
        return {VoucherReportRow::fromJson(json, QStringLiteral("Payment"))};
    }
};

// One entry of the ledger and of the day book.
struct DayBookModel {
    QString date;
    QString type;
    QString refNo;
    double credit = 0;
    double debit = 0;
    double balance = 0; // the running balance after the entry, as the server computed it

    static DayBookModel fromJson(const jsonio::Json& json);
    bool operator==(const DayBookModel&) const = default;
};

// The ledger's totals ("summary" object).
struct LedgerSummaryModel {
    double openingBalance = 0;
    double totalCredit = 0;
    double totalDebit = 0;
    double closingBalance = 0;

    static LedgerSummaryModel fromJson(const jsonio::Json& json);
    bool operator==(const LedgerSummaryModel&) const = default;
};

// The profit report's figures: the server's sales and purchase objects as sent, and the
// profit.
struct ProfitFigures {
    jsonio::Json sales = jsonio::Json::object();
    jsonio::Json purchase = jsonio::Json::object();
    double profit = 0;
    bool operator==(const ProfitFigures&) const = default;
};
