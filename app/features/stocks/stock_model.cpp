/*
 * Reads one JSON row into a StockModel, writes its stored figures back, and picks names by
 * language. fromJson goes field by field through the helpers above it: some fall back to a
 * default, others fail the whole row on a wrong kind. toJson leaves out names, sku and category,
 * so a model written and read again comes back without them.
 */
#include "features/stocks/stock_model.h"

#include <QDateTime>

namespace {

using jsonio::Json;

qint64 integerOrZero(const Json& row, const char* key) { return jsonio::optInt(row, key).value_or(0); }

// The row's own text, else the nested object's, else "".
QString textWithFallback(const Json& row, const char* key, const Json* nested, const char* nestedName,
                         const char* nestedKey) {
    // A key present in the row decides alone: a wrong kind there fails and does not fall through
    // to the nested object.
    if (jsonio::member(row, key)) return jsonio::requireString(row, key);
    if (!nested) return QString();
    jsonio::requireObject(*nested, nestedName);
    return jsonio::optString(*nested, nestedKey).value_or(QString());
}

// A value that is no list gives none, while an empty list gives an empty set of names; nameIn ends
// at its fallback for both.
std::optional<jsonio::Translations> nameList(const Json& row, const char* key) {
    const Json* list = jsonio::member(row, key);
    if (!list || !list->is_array()) return std::nullopt;
    jsonio::Translations names;
    for (const Json& element : *list) {
        // An element that is not an object fails the row, unlike one that merely lacks a key.
        jsonio::requireObject(element, key);
        const Json* lang = jsonio::member(element, "lang");
        const Json* name = jsonio::member(element, "name");
        if (!lang || !name) continue;
        names.insert(jsonio::anyText(lang), jsonio::anyText(name));
    }
    return names;
}

// The clock is the last resort, so reading the same row twice can give models that differ in
// updatedAt and compare unequal.
qint64 timeOrNow(const Json& row, const char* key) {
    const Json* value = jsonio::member(row, key);
    if (value && value->is_number_integer()) return value->get<qint64>();
    if (value) {
        if (auto parsed = jsonio::parseIsoMillis(jsonio::anyText(value))) return *parsed;
    }
    return QDateTime::currentMSecsSinceEpoch();
}

QString nameIn(const std::optional<jsonio::Translations>& names, const QString& code, const QString& fallback) {
    if (!names) return fallback;
    // With code "ml", a blank Malayalam entry and "Rice" under "en", the second round returns
    // "Rice". With code "en" the same entry is simply tried twice.
    for (const QString& c : {code, QStringLiteral("en")}) {
        const std::optional<QString> entry = names->value(c);
        if (entry && !entry->trimmed().isEmpty()) return *entry;
    }
    return fallback;
}

} // namespace

StockModel StockModel::fromJson(const Json& json) {
    const Json& row = jsonio::requireObject(json, "stock row");
    const Json* product = jsonio::member(row, "product");
    StockModel s;
    s.productId = integerOrZero(row, "product_id");
    s.branchId = integerOrZero(row, "branch_id");
    s.productName = textWithFallback(row, "product_name", product, "product", "name");
    s.sku = textWithFallback(row, "sku", product, "product", "sku");
    if (jsonio::member(row, "category_name")) {
        s.categoryName = jsonio::requireString(row, "category_name");
    } else if (product) {
        // This check is still needed here: a row with its own product_name and sku has not had its
        // product checked yet.
        jsonio::requireObject(*product, "product");
        const Json* category = jsonio::member(*product, "category");
        // The empty object stands in for the row, so the lookup of an own key misses and only the
        // nested category is read.
        s.categoryName = textWithFallback(Json::object(), "category_name", category, "category", "name");
    }
    s.translations = nameList(row, "translations");
    s.categoryTranslations = nameList(row, "category_translations");
    s.stock = jsonio::lenientNumber(row, "stock");
    s.updatedAt = timeOrNow(row, "updated_at");
    return s;
}

Json StockModel::toJson() const {
    Json j = Json::object();
    j["product_id"] = productId;
    j["branch_id"] = branchId;
    j["stock"] = stock;
    j["updated_at"] = updatedAt;
    return j;
}

QString StockModel::getName(const QString& code) const { return nameIn(translations, code, productName); }

QString StockModel::getCategoryName(const QString& code) const {
    return nameIn(categoryTranslations, code, categoryName);
}
