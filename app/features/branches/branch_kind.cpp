#include "features/branches/branch_kind.h"

using namespace jsonio;

const data::SyncKindSpec& BranchKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("branches"), QStringLiteral("branches"),
                                      QStringLiteral("Branch"), false};
    return s;
}

std::vector<BranchEntity> BranchKind::liveNewestFirst(const QString& search) {
    if (search.isEmpty()) return BoxAccess::liveNewestFirst();
    return BoxAccess::liveNewestFirst(BranchEntity_::name.contains(search, false));
}
