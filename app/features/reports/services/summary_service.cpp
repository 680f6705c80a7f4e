/*
 * Asks the server for the account summary and picks one party's closing balance out of the answer.
 * getBalance fills in the filters, waits for fetchSummary and passes the body to balanceFrom,
 * which does no request itself and so also serves an answer already held. A body of the wrong
 * shape ends in SummaryFormatError, while a party without a row gives 0.
 */
#include "features/reports/services/summary_service.h"

#include "core/api/api_client.h"

#include <QUrlQuery>

using jsonio::Json;

QCoro::Task<Json> SummaryService::fetchSummary(SummaryFilters filters) {
    QUrlQuery query;
    if (filters.fromDate) query.addQueryItem(QStringLiteral("from_date"), *filters.fromDate);
    if (filters.toDate) query.addQueryItem(QStringLiteral("to_date"), *filters.toDate);
    if (filters.accountType) query.addQueryItem(QStringLiteral("account_type"), *filters.accountType);
    if (filters.customerId) query.addQueryItem(QStringLiteral("customer_id"), QString::number(*filters.customerId));
    if (filters.supplierId) query.addQueryItem(QStringLiteral("supplier_id"), QString::number(*filters.supplierId));
    const QString path = QStringLiteral("/reports/summary");
    Json answer = co_await ApiClient::instance().get(path, query);
    if (!answer.is_object()) throw SummaryFormatError("the summary answer is not an object");
    co_return answer;
}

namespace {

// The numeric "account_id" of a row equals `id` (7 and 7.0 alike; a text never matches).
bool sameAccount(const Json& row, qint64 id) {
    auto it = row.find("account_id");
    if (it == row.end()) return false;
    // Integers are compared exactly. The floating-point branch compares as doubles, which are
    // exact only up to 2^53.
    if (it->is_number_integer()) return it->get<qint64>() == id;
    if (it->is_number_float()) return it->get<double>() == static_cast<double>(id);
    return false;
}

bool ofType(const Json& row, const char* type) {
    auto it = row.find("type");
    return it != row.end() && it->is_string() && it->get_ref<const std::string&>() == type;
}

} // namespace

// The first matching row settles the result: if its "closing" is absent or null the answer is 0
// and later rows are not looked at. Rows after it are not checked for shape either.
double SummaryService::balanceFrom(const Json& answer, std::optional<qint64> customerId,
                                   std::optional<qint64> supplierId) {
    if (!answer.is_object()) throw SummaryFormatError("the summary answer is not an object");
    auto data = answer.find("data");
    // An absent or null "data" counts as an empty list, not as a wrong shape.
    if (data == answer.end() || data->is_null()) return 0;
    if (!data->is_array()) throw SummaryFormatError("the summary's \"data\" is not a list");
    for (const Json& row : *data) {
        if (!row.is_object()) throw SummaryFormatError("a summary row is not an object");
        const bool matches = (customerId && ofType(row, "customer") && sameAccount(row, *customerId)) ||
                             (supplierId && ofType(row, "supplier") && sameAccount(row, *supplierId));
        if (!matches) continue;
        auto closing = row.find("closing");
        if (closing == row.end() || closing->is_null()) return 0;
        if (!closing->is_number()) throw SummaryFormatError("the summary's \"closing\" is not a number");
        return closing->get<double>();
    }
    return 0;
}

// Sends no start date and no account type. The row's type is compared in balanceFrom instead, so
// customer 7 is not mistaken for supplier 7.
QCoro::Task<double> SummaryService::getBalance(std::optional<qint64> customerId, std::optional<qint64> supplierId,
                                               QString date) {
    SummaryFilters filters;
    filters.toDate = date;
    filters.customerId = customerId;
    filters.supplierId = supplierId;
    const Json answer = co_await fetchSummary(filters);
    co_return balanceFrom(answer, customerId, supplierId);
}
