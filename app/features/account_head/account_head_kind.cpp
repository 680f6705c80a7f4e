/*
 * Builds the kind's names once, at the first call, and returns that same object afterwards.
 */
#include "features/account_head/account_head_kind.h"

const data::SyncKindSpec& AccountHeadKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("account-heads"), QStringLiteral("account_heads"),
                                      QStringLiteral("AccountHead"), false};
    return s;
}
