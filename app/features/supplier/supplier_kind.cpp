#include "features/supplier/supplier_kind.h"

using namespace jsonio;

const data::SyncKindSpec& SupplierKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("suppliers"), QStringLiteral("suppliers"),
                                      QStringLiteral("Supplier"), false};
    return s;
}

std::vector<SupplierEntity> SupplierKind::liveNewestFirst(const QString& search) {
    if (search.isEmpty()) return BoxAccess::liveNewestFirst();
    return BoxAccess::liveNewestFirst(SupplierEntity_::name.contains(search, false) ||
                                      SupplierEntity_::phone.contains(search, true));
}
