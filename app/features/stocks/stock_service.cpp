/*
 * Builds the query for one page, awaits the answer and turns its "data" object into a page. An
 * answer without that object is reported as a failure, so it cannot pass for an empty list.
 */
#include "features/stocks/stock_service.h"

#include "core/api/api_client.h"

#include <QUrlQuery>

QCoro::Task<PaginatedStocks> StockService::fetchStocks(std::optional<qint64> branchId, int page, QString search) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty()) query.addQueryItem(QStringLiteral("search"), trimmed);
    if (branchId) query.addQueryItem(QStringLiteral("branch_id"), QString::number(*branchId));
    QCoro::Task<ApiClient::Json> request = ApiClient::instance().get(QStringLiteral("/stocks"), query);
    const ApiClient::Json answer = co_await std::move(request);
    // Only an object is searched for the key; a bare list as the answer gives null and takes the
    // failing branch.
    const jsonio::Json* data = answer.is_object() ? jsonio::member(answer, "data") : nullptr;
    if (!data || !data->is_object()) jsonio::fail("data", "an object", data);
    co_return PaginatedStocks::fromJson(*data);
}
