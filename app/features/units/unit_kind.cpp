/*
 * Gives units their sync spec, built once on first use, and their lower-cased name-and-code search
 * key.
 */
#include "features/units/unit_kind.h"

using namespace jsonio;

const data::SyncKindSpec& UnitKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("units"), QStringLiteral("units"), QStringLiteral("Unit")};
    return s;
}

QString UnitKind::searchKey(const UnitEntity& e) {
    return (e.name + QChar(0x1F) + e.code).toLower();
}
