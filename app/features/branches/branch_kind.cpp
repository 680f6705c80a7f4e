/*
 * Holds the branches' synchronisation description, built on the first call and shared afterwards.
 */
#include "features/branches/branch_kind.h"

const data::SyncKindSpec& BranchKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("branches"), QStringLiteral("branches"),
                                      QStringLiteral("Branch"), false};
    return s;
}
