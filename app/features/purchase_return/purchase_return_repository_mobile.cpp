/*
 * Creates the repository and narrows the kind's link query to the returns that still count.
 */
#include "features/purchase_return/purchase_return_repository_mobile.h"

const state::Provider<PurchaseReturnRepository> purchaseReturnRepositoryProvider =
    state::Provider<PurchaseReturnRepository>::keepAlive(
        [](state::ProviderContainer&) { return std::make_shared<PurchaseReturnRepository>(); },
        "purchaseReturnRepositoryProvider");

QList<PurchaseReturn> PurchaseReturnRepository::returnsOfPurchase(const QString& purchaseUuid) const {
    QList<PurchaseReturn> found;
    // The query yields soft-deleted returns too; dropping them here keeps their lines from
    // counting as returned before. A purchase without live returns gives an empty list.
    for (const PurchaseReturnEntity& e : PurchaseReturnKind::returnsOfPurchase(purchaseUuid))
        if (!e.deleted) found.append(PurchaseReturnKind::toModel(e));
    return found;
}
