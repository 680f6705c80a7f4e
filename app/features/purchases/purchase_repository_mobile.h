#pragma once
// The purchases' access to the local store: the live list newest first with a number search,
// create, update (lines replaced), soft delete, the unsynced count and the next number of a
// branch. Never talks to the server.
#include "core/data/local_repository.h"
#include "core/state/provider.h"
#include "features/purchases/paginated_purchases.h"
#include "features/purchases/purchase_kind.h"

class PurchaseRepository : public data::LocalRepository<PurchaseKind> {
public:
    QCoro::Task<PaginatedPurchases> loadPurchases(QString search) { return loadPage(std::move(search)); }
    // "PUR-B<branch>-00001" and on (see NumberIndex). Throws when the store is not open.
    QString getNextInvoice(qint64 branchId) const { return PurchaseKind::Numbers::next(branchId); }
};

// One repository for the program's life.
extern const state::Provider<PurchaseRepository> purchaseRepositoryProvider;
