/*
 * Fills the account summary's row and totals structs from JSON objects. The totals come from the
 * server's own object and are neither summed from the rows nor checked against them.
 */
#include "features/reports/models/summary_model.h"

using namespace jsonio;

SummaryItemModel SummaryItemModel::fromJson(const Json& json) {
    requireObject(json, "summary row");
    SummaryItemModel m;
    // A strict read that throws abandons the whole row, so the caller never receives one that is
    // half filled.
    m.accountId = optInt(json, "account_id");
    m.accountName = stringOrEmpty(json, "account_name");
    m.type = optString(json, "type");
    m.opening = lenientNumber(json, "opening");
    m.credit = lenientNumber(json, "credit");
    m.debit = lenientNumber(json, "debit");
    m.closing = lenientNumber(json, "closing");
    return m;
}

SummaryTotalModel SummaryTotalModel::fromJson(const Json& json) {
    requireObject(json, "summary");
    SummaryTotalModel t;
    t.totalOpening = lenientNumber(json, "total_opening");
    t.totalCredit = lenientNumber(json, "total_credit");
    t.totalDebit = lenientNumber(json, "total_debit");
    t.totalClosing = lenientNumber(json, "total_closing");
    return t;
}
