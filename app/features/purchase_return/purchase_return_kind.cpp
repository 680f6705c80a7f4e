/*
 * Builds the kind's three names once, on the first call, and hands out the same object by
 * reference afterwards.
 */
#include "features/purchase_return/purchase_return_kind.h"

const data::SyncKindSpec& PurchaseReturnKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("purchase-returns"), QStringLiteral("purchase_returns"),
                                      QStringLiteral("PurchaseReturn")};
    return s;
}
