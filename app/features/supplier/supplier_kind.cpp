/*
 * Builds the suppliers' synchronisation spec on the first call and returns that same object
 * afterwards.
 */
#include "features/supplier/supplier_kind.h"

const data::SyncKindSpec& SupplierKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("suppliers"), QStringLiteral("suppliers"),
                                      QStringLiteral("Supplier"), false};
    return s;
}
