#pragma once
// The stock list: the server's pages of one branch's stock, searched by product.
//
// No request goes out before the signed-in user's branch is known: setBranch() tells it (a
// branch id, or none for a user without a branch, whose requests then carry no "branch_id"
// and the server decides) and loads page 1. Until then the list stays loading.
#include "core/data/paged_controller.h"
#include "features/stocks/paginated_stocks.h"
#include "features/stocks/stock_repository.h"

#include <memory>
#include <optional>

class StockController : public data::PagedController<PaginatedStocks> {
public:
    explicit StockController(std::shared_ptr<StockRepository> repository);

    void setBranch(std::optional<qint64> branchId);
    bool isBranchKnown() const { return _branchKnown; }
    std::optional<qint64> branchId() const { return _branchId; }

protected:
    QCoro::Task<PaginatedStocks> fetchPage(int page, QString query) override;
    bool canRequest() const override { return _branchKnown; }

private:
    std::shared_ptr<StockRepository> _repository;
    bool _branchKnown = false;
    std::optional<qint64> _branchId;
};
