#pragma once
// The sales' access to the local store: the live list newest first with a number search,
// create, update (lines replaced), soft delete and the unsynced count. Never talks to the server.
#include "core/data/local_repository.h"
#include "core/state/provider.h"
#include "features/sales/sale_kind.h"
#include "features/sales/paginated_sales.h"

class SaleRepository : public data::LocalRepository<SaleKind> {
public:
    QCoro::Task<PaginatedSales> loadSales(QString search) { return loadPage(std::move(search)); }
    // The next number of the branch with that server id (see NumberIndex). Throws when the
    // store is not open.
    QString getNextInvoice(qint64 branchId) const { return SaleKind::Numbers::next(branchId); }
};

// One repository for the program's life.
extern const state::Provider<SaleRepository> saleRepositoryProvider;
