#include "features/customers/customer_kind.h"

using namespace jsonio;

const data::SyncKindSpec& CustomerKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("customers"), QStringLiteral("customers"),
                                      QStringLiteral("Customer"), false};
    return s;
}

std::vector<CustomerEntity> CustomerKind::liveNewestFirst(const QString& search) {
    if (search.isEmpty()) return BoxAccess::liveNewestFirst();
    return BoxAccess::liveNewestFirst(CustomerEntity_::name.contains(search, false) ||
                                      CustomerEntity_::phone.contains(search, true));
}
