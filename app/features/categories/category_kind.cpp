#include "features/categories/category_kind.h"

using namespace jsonio;

const data::SyncKindSpec& CategoryKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("categories"), QStringLiteral("categories"),
                                      QStringLiteral("Category")};
    return s;
}

QString CategoryKind::searchKey(const CategoryEntity& e) {
    const QChar separator(0x1F); // a control character that typed text does not hold
    QString key;
    const Translations names = Translations::fromStoredText(e.translationsJson); // outlives the loop
    for (const auto& [code, name] : names.entries()) key += name + separator;
    return key.toLower();
}
