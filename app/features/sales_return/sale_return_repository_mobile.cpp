/*
 * Provides the one shared repository and the lookup of a sale's returns as plain values.
 */
#include "features/sales_return/sale_return_repository_mobile.h"

const state::Provider<SaleReturnRepository> saleReturnRepositoryProvider = state::Provider<SaleReturnRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<SaleReturnRepository>(); }, "saleReturnRepositoryProvider");

QList<SaleReturn> SaleReturnRepository::returnsOfSale(const QString& saleUuid) const {
    QList<SaleReturn> found;
    // The kind's query also yields deleted returns; counting those would lower what may still be
    // returned.
    for (const SaleReturnEntity& e : SaleReturnKind::returnsOfSale(saleUuid))
        if (!e.deleted) found.append(SaleReturnKind::toModel(e));
    return found;
}
