/*
 * Gates the paged list on the branch: setBranch stores it and starts the load, and fetchPage sends
 * the stored branch with each page.
 */
#include "features/stocks/stock_controller.h"

StockController::StockController(std::shared_ptr<StockRepository> repository) : _repository(std::move(repository)) {}

void StockController::setBranch(std::optional<qint64> branchId) {
    // Set before startLoad, because canRequest() answers from this flag.
    _branchKnown = true;
    _branchId = branchId;
    startLoad(true);
}

QCoro::Task<PaginatedStocks> StockController::fetchPage(int page, QString query) {
    return _repository->loadStocks(_branchId, page, std::move(query));
}
