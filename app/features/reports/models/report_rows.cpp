/*
 * Turns the JSON rows of the server's reports into plain structs. Each fromJson first requires an
 * object, then fills the fields through lenient readers; sales and purchase rows share one
 * template, and vouchers use the same helpers for ids and names. Totals and balances are taken as
 * sent, not computed here.
 */
#include "features/reports/models/report_rows.h"

using jsonio::Json;

namespace reports {

qint64 lenientInteger(const Json& row, const char* key) {
    const Json* value = jsonio::member(row, key);
    if (!value) return 0;
    // Has to come before the next test: an integer is a number too and would give 0 there.
    if (value->is_number_integer()) return value->get<qint64>();
    if (value->is_number()) return 0; // 15.0 is no whole number here
    bool ok = false;
    // The text is trimmed first, so " 15 " gives 15. "15.0", "abc" and a number too large for 64
    // bits fail the conversion and end as 0.
    const qint64 parsed = jsonio::anyText(value).trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
}

std::optional<QString> nestedName(const Json& row, const char* nested) {
    const Json* object = jsonio::member(row, nested);
    // A party sent as a bare id or text counts as having no name, so the caller's default applies.
    if (!object || !object->is_object()) return std::nullopt;
    const Json* name = jsonio::member(*object, "name");
    if (!name) return std::nullopt;
    return jsonio::anyText(name);
}

namespace {

// "date", else the kind's own date key; "" when neither.
QString dateOf(const Json& row, const char* fallbackKey) {
    // Presence decides, not content: a "date" holding an empty text is used as it is, and the
    // fallback key is not tried.
    if (jsonio::member(row, "date")) return jsonio::anyText(row, "date");
    return jsonio::anyText(row, fallbackKey);
}

// The member pointer lets one body serve both reports, whose rows name their fields alike except
// for the party: customerName or supplierName. Any other Row must have the remaining fields under
// these names, or it will not compile.
template <class Row>
Row documentRow(const Json& json, const char* dateKey, const char* partyKey, const QString& noParty,
                QString Row::*party) {
    jsonio::requireObject(json, "report row");
    Row r;
    r.id = lenientInteger(json, "id");
    r.invoiceNo = jsonio::anyText(json, "invoice_no");
    r.date = dateOf(json, dateKey);
    // A sale without a "customer" object gets "Walk-in", a purchase without a "supplier" gets
    // "Unknown Supplier". A name sent as empty text is not replaced.
    r.*party = nestedName(json, partyKey).value_or(noParty);
    r.grandTotal = jsonio::lenientNumber(json, "grand_total");
    r.paidAmount = jsonio::lenientNumber(json, "paid_amount");
    r.returnAmount = jsonio::lenientNumber(json, "return_amount");
    r.netTotal = jsonio::lenientNumber(json, "net_total");
    r.balance = jsonio::lenientNumber(json, "balance");
    return r;
}

} // namespace

} // namespace reports

SalesReportModel SalesReportModel::fromJson(const Json& json) {
    return reports::documentRow<SalesReportModel>(json, "sale_date", "customer", QStringLiteral("Walk-in"),
                                                  &SalesReportModel::customerName);
}

PurchaseReportModel PurchaseReportModel::fromJson(const Json& json) {
    return reports::documentRow<PurchaseReportModel>(json, "purchase_date", "supplier",
                                                     QStringLiteral("Unknown Supplier"),
                                                     &PurchaseReportModel::supplierName);
}

VoucherReportRow VoucherReportRow::fromJson(const Json& json, const QString& defaultTitle) {
    jsonio::requireObject(json, "report row");
    VoucherReportRow r;
    r.id = reports::lenientInteger(json, "id");
    r.date = jsonio::anyText(json, "date");
    r.title = reports::nestedName(json, "account_head").value_or(defaultTitle);
    r.note = jsonio::anyText(json, "note");
    r.amount = jsonio::lenientNumber(json, "amount");
    // The customer wins when both are present. The supplier is looked up in either case, because
    // value_or evaluates its argument first.
    r.partyName = reports::nestedName(json, "customer")
                      .value_or(reports::nestedName(json, "supplier").value_or(QString()));
    return r;
}

DayBookModel DayBookModel::fromJson(const Json& json) {
    jsonio::requireObject(json, "entry");
    DayBookModel e;
    // No fallback key here, unlike the sales and purchase rows: an entry without "date" keeps an
    // empty text.
    e.date = jsonio::anyText(json, "date");
    e.type = jsonio::anyText(json, "type");
    e.refNo = jsonio::anyText(json, "ref_no");
    e.credit = jsonio::lenientNumber(json, "credit");
    e.debit = jsonio::lenientNumber(json, "debit");
    e.balance = jsonio::lenientNumber(json, "balance");
    return e;
}

LedgerSummaryModel LedgerSummaryModel::fromJson(const Json& json) {
    jsonio::requireObject(json, "summary");
    LedgerSummaryModel s;
    s.openingBalance = jsonio::lenientNumber(json, "opening_balance");
    s.totalCredit = jsonio::lenientNumber(json, "total_credit");
    s.totalDebit = jsonio::lenientNumber(json, "total_debit");
    // Read, not derived from the other three, so the figures stay as the server sent them even if
    // they do not add up.
    s.closingBalance = jsonio::lenientNumber(json, "closing_balance");
    return s;
}
