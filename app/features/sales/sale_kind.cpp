/*
 * Hands out the sale kind's sync spec and numbering rule, each built once on first call, then
 * shared by reference.
 */
#include "features/sales/sale_kind.h"

const data::SyncKindSpec& SaleKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("sales"), QStringLiteral("sales"), QStringLiteral("Sale")};
    return s;
}

const data::NumberingRule& SaleDocument::numberingRule() {
    static const data::NumberingRule rule{QStringLiteral("INV-B"), true};
    return rule;
}
