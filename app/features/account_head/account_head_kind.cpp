#include "features/account_head/account_head_kind.h"

using namespace jsonio;

const data::SyncKindSpec& AccountHeadKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("account-heads"), QStringLiteral("account_heads"),
                                      QStringLiteral("AccountHead"), false};
    return s;
}

std::vector<AccountHeadEntity> AccountHeadKind::liveNewestFirst(const QString& search) {
    if (search.isEmpty()) return BoxAccess::liveNewestFirst();
    return BoxAccess::liveNewestFirst(AccountHeadEntity_::name.contains(search, false));
}
