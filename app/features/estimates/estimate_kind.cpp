/*
 * Holds the estimates' names and numbering rule, each built on first call and returned by
 * reference for the program's life.
 */
#include "features/estimates/estimate_kind.h"

const data::SyncKindSpec& EstimateKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("estimates"), QStringLiteral("estimates"),
                                      QStringLiteral("Estimate")};
    return s;
}

const data::NumberingRule& EstimateDocument::numberingRule() {
    static const data::NumberingRule rule{QStringLiteral("EST-B"), false};
    return rule;
}
