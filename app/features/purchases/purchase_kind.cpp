/*
 * Holds the purchases' synchronisation names and numbering rule, each built on first use and then
 * shared by reference.
 */
#include "features/purchases/purchase_kind.h"

const data::SyncKindSpec& PurchaseKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("purchases"), QStringLiteral("purchases"),
                                      QStringLiteral("Purchase")};
    return s;
}

const data::NumberingRule& PurchaseDocument::numberingRule() {
    // With this prefix a number of branch 3 reads like PUR-B3-00001.
    static const data::NumberingRule rule{QStringLiteral("PUR-B"), true};
    return rule;
}
