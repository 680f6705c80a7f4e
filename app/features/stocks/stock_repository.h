/*
 * Passes each page request on to the service it holds; trimming the search and checking the answer
 * happen there.
 */
#pragma once
// Reads the stock pages through the stock service.
#include "features/stocks/stock_service.h"

#include <memory>

class StockRepository {
public:
    explicit StockRepository(std::shared_ptr<StockService> service) : _service(std::move(service)) {}

    QCoro::Task<PaginatedStocks> loadStocks(std::optional<qint64> branchId, int page, QString search) {
        return _service->fetchStocks(branchId, page, std::move(search));
    }

private:
    std::shared_ptr<StockService> _service;
};
