#pragma once
// The purchase returns' access to the local store: the live list newest first with a number
// search, create, update (lines replaced), soft delete and the unsynced count. Never talks to
// the server.
#include "core/data/local_repository.h"
#include "core/state/provider.h"
#include "features/purchase_return/paginated_purchase_returns.h"
#include "features/purchase_return/purchase_return_kind.h"

class PurchaseReturnRepository : public data::LocalRepository<PurchaseReturnKind> {
public:
    QCoro::Task<PaginatedPurchaseReturns> load(QString search) { return loadPage(std::move(search)); }
    // Every stored return of the purchase with that uuid that is not deleted, as values:
    // what the return form counts as returned before.
    QList<PurchaseReturn> returnsOfPurchase(const QString& purchaseUuid) const;
};

// One repository for the program's life.
extern const state::Provider<PurchaseReturnRepository> purchaseReturnRepositoryProvider;
