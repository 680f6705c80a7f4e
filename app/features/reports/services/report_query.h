#pragma once
// What a report asks the server: the filters a screen has chosen and the rule that fixes the
// branch of staff and branch administrators.
#include "core/json/json_readers.h"

#include <QDate>
#include <QString>
#include <QUrlQuery>

#include <optional>

struct UserModel;

namespace reports {

// The filters of one report; each is sent only when set, in the order the report's kind
// gives.
struct ReportFilters {
    std::optional<QString> fromDate;
    std::optional<QString> toDate;
    std::optional<QString> accountType; // summary: "customer", "supplier", or "" (sent empty)
    std::optional<qint64> customerId;
    std::optional<qint64> supplierId;
    std::optional<qint64> branchId;
    std::optional<qint64> accountHeadId;

    bool operator==(const ReportFilters&) const = default;
};

// Whose branch a report with a branch filter shows, by the signed-in user's role:
//   "shop_admin"              chooses any branch (the branch button), none at first;
//   "staff", "branch_admin"   always their own branch: every request carries it, the first
//                             and those after clearing; a user of these roles without a
//                             branch gets no report at all ("Branch not available");
//   any other role, nobody    no branch button and no branch.
struct BranchScope {
    enum class Rule { free, own, unavailable, none };
    Rule rule = Rule::none;
    std::optional<qint64> ownBranch;

    bool showsButton() const { return rule == Rule::free; }
    static BranchScope forUser(const std::optional<UserModel>& user);
    static BranchScope shopAdmin() { return {Rule::free, std::nullopt}; }
    static BranchScope own(qint64 branch) { return {Rule::own, branch}; }
};

// Dates as the reports send them: "2024-05-01", or the local date-time's full text
// "2024-05-01 00:00:00.000" (ledger and account summary).
QString dayText(const QDate& date);
QString dayTimeText(const QDate& date);
// The date button's label: "Date" until both dates are chosen, then "5/3 - 9/4".
QString dateRangeLabel(const std::optional<QDate>& from, const std::optional<QDate>& to);
// A row's date text shown as "5/3/2024" when it reads as an ISO 8601 date or date-time (a
// time with a zone is taken as the universal time it denotes); any other text unchanged.
QString displayDate(const QString& text);
// A figure of a server's totals as sent: a number's own text (1500, 1500.5), a text
// unchanged, "0" when absent or null.
QString figureText(const jsonio::Json& object, const char* key);

} // namespace reports
