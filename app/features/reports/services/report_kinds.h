#pragma once
// The eight reports as the server serves them: each kind names its path, its query keys in
// the order they are sent, whether it has a branch filter, is paged, waits for a first filter
// before asking, sends dates with their time of day, and how its answer is read.
//
// Paged answers (sales, purchase, receipts, payments):
//   {"data": {"data": [rows], "next_page_url": text or null}, "summary": {...}}
// "data" must be an object holding a list of objects; a further page follows exactly when
// "next_page_url" is present and not null. The summary is read from the first page only
// (absent or null: empty; anything but an object fails).
// Listed answers (ledger, day book, account summary): {"data": [rows], "summary": {...}};
// "data" absent or null is no rows, "summary" absent or null an empty object.
// The profit answer: {"status": true, "data": {"sales": {...}, "purchase": {...},
// "profit": number}}; a "status" other than true, or a "profit" that is no number, fails.
#include "core/json/json_readers.h"
#include "features/reports/models/report_rows.h"
#include "features/reports/models/summary_model.h"
#include "features/reports/services/report_page.h"
#include "features/reports/services/report_query.h"

#include <stdexcept>
#include <vector>

namespace reports {

// An answer of the wrong shape.
class ReportAnswerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class QueryKey { page, fromDate, toDate, accountType, customerId, supplierId, branchId, accountHeadId };

// The query of `page` with the set filters, in the order of `keys`.
QUrlQuery buildQuery(const std::vector<QueryKey>& keys, int page, const ReportFilters& filters);

// A paged answer; the summary (a JSON object) only when `first`.
template <class Row>
ReportPage<Row, jsonio::Json> readPagedAnswer(const jsonio::Json& answer, bool first);
// A listed answer; the summary read by `summaryOf` from the object (empty when absent).
template <class Row, class Summary>
ReportPage<Row, Summary> readListedAnswer(const jsonio::Json& answer, Summary (*summaryOf)(const jsonio::Json&));
jsonio::Json summaryObject(const jsonio::Json& object);
ProfitFigures readProfitAnswer(const jsonio::Json& answer);

struct SalesReportKind {
    using Row = SalesReportModel;
    using Page = ReportPage<Row, jsonio::Json>;
    static constexpr bool paged = true, hasBranch = true, waitsForChoice = false, dateTimes = false;
    static QString path() { return QStringLiteral("/reports/sales"); }
    static std::vector<QueryKey> keys() {
        return {QueryKey::page, QueryKey::fromDate, QueryKey::toDate, QueryKey::customerId, QueryKey::branchId};
    }
    static Page read(const jsonio::Json& answer, bool first) { return readPagedAnswer<Row>(answer, first); }
};

struct PurchaseReportKind {
    using Row = PurchaseReportModel;
    using Page = ReportPage<Row, jsonio::Json>;
    static constexpr bool paged = true, hasBranch = true, waitsForChoice = false, dateTimes = false;
    static QString path() { return QStringLiteral("/reports/purchase"); }
    static std::vector<QueryKey> keys() {
        return {QueryKey::page, QueryKey::fromDate, QueryKey::toDate, QueryKey::supplierId, QueryKey::branchId};
    }
    static Page read(const jsonio::Json& answer, bool first) { return readPagedAnswer<Row>(answer, first); }
};

struct ReceiptReportKind {
    using Row = ReceiptReportModel;
    using Page = ReportPage<Row, jsonio::Json>;
    static constexpr bool paged = true, hasBranch = false, waitsForChoice = false, dateTimes = false;
    static QString path() { return QStringLiteral("/reports/receipts"); }
    static std::vector<QueryKey> keys() {
        return {QueryKey::page, QueryKey::fromDate, QueryKey::toDate, QueryKey::customerId};
    }
    static Page read(const jsonio::Json& answer, bool first) { return readPagedAnswer<Row>(answer, first); }
};

struct PaymentReportKind {
    using Row = PaymentReportModel;
    using Page = ReportPage<Row, jsonio::Json>;
    static constexpr bool paged = true, hasBranch = false, waitsForChoice = false, dateTimes = false;
    static QString path() { return QStringLiteral("/reports/payments"); }
    static std::vector<QueryKey> keys() {
        return {QueryKey::page, QueryKey::fromDate, QueryKey::toDate, QueryKey::customerId};
    }
    static Page read(const jsonio::Json& answer, bool first) { return readPagedAnswer<Row>(answer, first); }
};

struct ProfitReportKind {
    struct Row {};
    using Page = ReportPage<Row, ProfitFigures>;
    static constexpr bool paged = false, hasBranch = true, waitsForChoice = false, dateTimes = false;
    static QString path() { return QStringLiteral("/reports/profit"); }
    static std::vector<QueryKey> keys() { return {QueryKey::fromDate, QueryKey::toDate, QueryKey::branchId}; }
    static Page read(const jsonio::Json& answer, bool) { return Page{{}, readProfitAnswer(answer), false}; }
};

struct SummaryReportKind {
    using Row = SummaryItemModel;
    using Page = ReportPage<Row, SummaryTotalModel>;
    static constexpr bool paged = false, hasBranch = false, waitsForChoice = true, dateTimes = true;
    static QString path() { return QStringLiteral("/reports/summary"); }
    static std::vector<QueryKey> keys() {
        return {QueryKey::fromDate, QueryKey::toDate, QueryKey::accountType, QueryKey::customerId,
                QueryKey::supplierId};
    }
    static Page read(const jsonio::Json& answer, bool) {
        return readListedAnswer<Row, SummaryTotalModel>(answer, &SummaryTotalModel::fromJson);
    }
};

struct LedgerKind {
    using Row = DayBookModel;
    using Page = ReportPage<Row, LedgerSummaryModel>;
    static constexpr bool paged = false, hasBranch = true, waitsForChoice = true, dateTimes = true;
    static QString path() { return QStringLiteral("/reports/ledger"); }
    static std::vector<QueryKey> keys() {
        return {QueryKey::fromDate, QueryKey::toDate, QueryKey::branchId, QueryKey::accountHeadId};
    }
    static Page read(const jsonio::Json& answer, bool) {
        return readListedAnswer<Row, LedgerSummaryModel>(answer, &LedgerSummaryModel::fromJson);
    }
};

struct DayBookKind {
    using Row = DayBookModel;
    using Page = ReportPage<Row, jsonio::Json>;
    static constexpr bool paged = false, hasBranch = true, waitsForChoice = false, dateTimes = false;
    static QString path() { return QStringLiteral("/reports/day-book"); }
    static std::vector<QueryKey> keys() { return {QueryKey::fromDate, QueryKey::toDate, QueryKey::branchId}; }
    static Page read(const jsonio::Json& answer, bool) {
        return readListedAnswer<Row, jsonio::Json>(answer, &summaryObject);
    }
};

// ---- templates ----

template <class Row>
ReportPage<Row, jsonio::Json> readPagedAnswer(const jsonio::Json& answer, bool first) {
    if (!answer.is_object()) throw ReportAnswerError("The report answer is not an object");
    const jsonio::Json* data = jsonio::member(answer, "data");
    if (!data || !data->is_object()) throw ReportAnswerError("The report answer has no \"data\" object");
    const jsonio::Json* rows = jsonio::member(*data, "data");
    if (!rows || !rows->is_array()) throw ReportAnswerError("The report's rows are not a list");
    ReportPage<Row, jsonio::Json> page;
    page.items.reserve(static_cast<qsizetype>(rows->size()));
    for (const jsonio::Json& row : *rows) page.items.append(Row::fromJson(row));
    page.more = jsonio::member(*data, "next_page_url") != nullptr;
    const jsonio::Json* summary = first ? jsonio::member(answer, "summary") : nullptr;
    page.summary = summary ? summaryObject(*summary) : jsonio::Json::object();
    return page;
}

template <class Row, class Summary>
ReportPage<Row, Summary> readListedAnswer(const jsonio::Json& answer, Summary (*summaryOf)(const jsonio::Json&)) {
    if (!answer.is_object()) throw ReportAnswerError("The report answer is not an object");
    ReportPage<Row, Summary> page;
    if (const jsonio::Json* rows = jsonio::member(answer, "data")) {
        if (!rows->is_array()) throw ReportAnswerError("The report's rows are not a list");
        page.items.reserve(static_cast<qsizetype>(rows->size()));
        for (const jsonio::Json& row : *rows) page.items.append(Row::fromJson(row));
    }
    const jsonio::Json* summary = jsonio::member(answer, "summary");
    page.summary = summaryOf(summary ? *summary : jsonio::Json::object());
    return page;
}

} // namespace reports
