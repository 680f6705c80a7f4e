#pragma once
// The stock list's REST call over the program's one HTTP client.
#include "features/stocks/paginated_stocks.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

class StockService {
public:
    // GET "/stocks" with "page", then "search" (trimmed, only when not blank), then
    // "branch_id" when a branch is given (without one the server picks the user's stock).
    QCoro::Task<PaginatedStocks> fetchStocks(std::optional<qint64> branchId, int page, QString search);
};
