/*
 * Supplies the names of the sale return kind from one static object, built at the first call and
 * shared afterwards.
 */
#include "features/sales_return/sale_return_kind.h"

const data::SyncKindSpec& SaleReturnKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("sale-returns"), QStringLiteral("sale_returns"),
                                      QStringLiteral("SaleReturn")};
    return s;
}
