/*
 * Supplies the fixed description of the customer kind, built on the first call and then shared by
 * reference.
 */
#include "features/customers/customer_kind.h"

const data::SyncKindSpec& CustomerKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("customers"), QStringLiteral("customers"),
                                      QStringLiteral("Customer"), false};
    return s;
}
