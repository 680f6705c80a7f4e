#pragma once
// The client of the server's account summary (GET "/reports/summary"): the report itself and
// the balance of one customer or supplier up to a date, which the voucher form shows.
// Nothing is cached; every call is a new request.
#include "core/json/json_readers.h"

#include <QString>
#include <optional>
#include <stdexcept>
#include <qcoro/qcorotask.h>

// The filters of one summary request; each is sent only when given (an empty text is sent
// as an empty value).
struct SummaryFilters {
    std::optional<QString> fromDate;
    std::optional<QString> toDate;
    std::optional<QString> accountType;
    std::optional<qint64> customerId;
    std::optional<qint64> supplierId;
};

// An answer of the wrong shape.
class SummaryFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SummaryService {
public:
    // The answer's body, which must be a JSON object. Query parameters in the order
    // "from_date", "to_date", "account_type", "customer_id", "supplier_id". A failed request
    // throws the client's ApiException; any other body throws SummaryFormatError.
    QCoro::Task<jsonio::Json> fetchSummary(SummaryFilters filters);

    // The closing balance of the customer or supplier up to `date` ("yyyy-MM-dd"): the
    // "closing" of the first row whose "type" and numeric "account_id" match a given id;
    // 0 when no row matches (also when neither id is given). A failed request or an answer of
    // the wrong shape ("data" no list, a row no object, "closing" no number) throws, so that
    // the caller can tell a real zero from a lookup that failed.
    QCoro::Task<double> getBalance(std::optional<qint64> customerId, std::optional<qint64> supplierId, QString date);

    // The balance of a summary answer as getBalance reads it (throws SummaryFormatError).
    static double balanceFrom(const jsonio::Json& answer, std::optional<qint64> customerId,
                              std::optional<qint64> supplierId);
};
