/*
 * Turns a report's filters into the query that is sent, and checks the answers that need no row
 * type. ReportController::queryFor() calls buildQuery() with the kind's key list; summaryObject()
 * reads the summary of paged answers and of the day book; readProfitAnswer() reads the whole
 * profit answer. A wrong shape throws ReportAnswerError, so no half-read page is returned.
 */
#include "features/reports/services/report_kinds.h"

namespace reports {

QUrlQuery buildQuery(const std::vector<QueryKey>& keys, int page, const ReportFilters& f) {
    QUrlQuery query;
    const auto add = [&query](const char* key, const QString& value) {
        // An empty text is sent as an empty value ("account_type=").
        query.addQueryItem(QString::fromLatin1(key), value.isNull() ? QStringLiteral("") : value);
    };
    // The test is whether an id is set, not its value: an id of 0 is sent as "0", and an unset one
    // leaves its key out.
    const auto addId = [&add](const char* key, const std::optional<qint64>& id) {
        if (id) add(key, QString::number(*id));
    };
    // A filter whose key is not in the list is dropped: a supplier set on the sales report is not
    // sent.
    for (QueryKey key : keys) {
        switch (key) {
        case QueryKey::page: add("page", QString::number(page)); break;
        case QueryKey::fromDate: if (f.fromDate) add("from_date", *f.fromDate); break;
        case QueryKey::toDate: if (f.toDate) add("to_date", *f.toDate); break;
        case QueryKey::accountType: if (f.accountType) add("account_type", *f.accountType); break;
        case QueryKey::customerId: addId("customer_id", f.customerId); break;
        case QueryKey::supplierId: addId("supplier_id", f.supplierId); break;
        case QueryKey::branchId: addId("branch_id", f.branchId); break;
        case QueryKey::accountHeadId: addId("account_head_id", f.accountHeadId); break;
        }
    }
    return query;
}

jsonio::Json summaryObject(const jsonio::Json& object) {
    if (!object.is_object()) throw ReportAnswerError("The report's \"summary\" is not an object");
    return object;
}

ProfitFigures readProfitAnswer(const jsonio::Json& answer) {
    if (!answer.is_object()) throw ReportAnswerError("The report answer is not an object");
    const jsonio::Json* status = jsonio::member(answer, "status");
    // Zeros from a refused report would read as real figures.
    if (!status || !status->is_boolean() || !status->get<bool>())
        throw ReportAnswerError("The server did not give the report");
    const jsonio::Json* data = jsonio::member(answer, "data");
    if (data && !data->is_object()) throw ReportAnswerError("The report's \"data\" is not an object");
    ProfitFigures figures;
    if (!data) return figures;
    // A missing group becomes an empty object, so sales and purchase are both objects whenever
    // this function returns.
    const auto part = [data](const char* key) {
        const jsonio::Json* value = jsonio::member(*data, key);
        if (!value) return jsonio::Json::object();
        if (!value->is_object()) throw ReportAnswerError("The report's figures are not an object");
        return *value;
    };
    figures.sales = part("sales");
    figures.purchase = part("purchase");
    const jsonio::Json* profit = jsonio::member(*data, "profit");
    if (profit && !profit->is_number()) throw ReportAnswerError("The report's \"profit\" is not a number");
    // An accepted answer without "profit" reads as 0.0, and a whole number is converted to double.
    figures.profit = profit ? profit->get<double>() : 0.0;
    return figures;
}

} // namespace reports
