#pragma once
// The sale returns' access to the local store: the live list newest first with a number search,
// create, update (lines replaced), soft delete and the unsynced count. Never talks to the server.
#include "core/data/local_repository.h"
#include "core/state/provider.h"
#include "features/sales_return/sale_return_kind.h"
#include "features/sales_return/paginated_sale_returns.h"

class SaleReturnRepository : public data::LocalRepository<SaleReturnKind> {
public:
    QCoro::Task<PaginatedSaleReturns> load(QString search) { return loadPage(std::move(search)); }
    // Every stored return of the sale with that uuid that is not deleted, as values: what the
    // return form counts as returned before.
    QList<SaleReturn> returnsOfSale(const QString& saleUuid) const;
};

// One repository for the program's life.
extern const state::Provider<SaleReturnRepository> saleReturnRepositoryProvider;
