/*
 * Converts products and their extra units between JSON and the structs that screens and requests
 * use. Reading goes through helpers of differing strictness: uuid and updated_at are required,
 * while prices and the tax rate are read leniently. Writing emits flat unit and category ids
 * without the nested records, so a product read back from its own JSON lacks those.
 */
#include "features/products/product_model.h"

using namespace jsonio;

double parseDouble(const Json* value) { return lenientNumber(value); }

namespace {
// Names of a product: the list form, the object form (each value an object with a "name"
// text), or else a top-level "name" as the English name.
Translations readProductNames(const Json& json) {
    // The first usable form wins and the forms are never merged. With an object holding "Tea"
    // under "en" and a top-level name "Chai", the result is only "Tea"; with translations absent
    // or null, "Chai" becomes the English name.
    auto it = json.find("translations");
    if (it != json.end() && it->is_array()) return Translations::fromLangList(*it);
    Translations names;
    if (it != json.end() && it->is_object()) {
        for (const auto& [code, value] : it->items()) {
            requireObject(value, "translations");
            names.insert(QString::fromStdString(code), requireString(value, "name"));
        }
        // Returns even when the object was empty, so the top-level name is not consulted then.
        return names;
    }
    if (auto name = optString(json, "name")) names.insert(QStringLiteral("en"), *name);
    return names;
}
} // namespace

ProductMultiUnit ProductMultiUnit::fromJson(const Json& json) {
    requireObject(json, "multi_units");
    ProductMultiUnit m;
    m.unitId = requireInt(json, "unit_id");
    // The nested unit is optional and is not checked against unit_id, which is read separately
    // above.
    if (const Json* u = member(json, "unit")) m.unit = Unit::fromJson(*u);
    m.conversionFactor = lenientNumber(json, "conversion_factor");
    // Unlike the factor, these two prices are optional, so an extra unit without its own price can
    // be told apart from one priced at 0.
    m.salePrice = optLenientNumber(json, "sale_price");
    m.purchasePrice = optLenientNumber(json, "purchase_price");
    return m;
}

Json ProductMultiUnit::toJson() const {
    Json j = Json::object();
    j["unit_id"] = unitId;
    j["conversion_factor"] = conversionFactor;
    j["sale_price"] = optToJson(salePrice);
    j["purchase_price"] = optToJson(purchasePrice);
    return j;
}

Product Product::fromJson(const Json& json) {
    requireObject(json, "product");
    Product p;
    p.translations = readProductNames(json);
    if (const Json* list = member(json, "multi_units")) {
        // Checked before the loop, because iterating a JSON object would visit its values as if
        // they were extra units.
        if (!list->is_array()) fail("multi_units", "a list", list);
        for (const auto& element : *list) p.multiUnits.append(ProductMultiUnit::fromJson(element));
    }
    p.id = optInt(json, "id");
    p.uuid = requireString(json, "uuid");
    p.shopId = optInt(json, "shop_id");
    p.sku = anyText(json, "sku");
    p.barcode = anyText(json, "barcode");
    p.purchasePrice = lenientNumber(json, "purchase_price");
    p.salePrice = lenientNumber(json, "sale_price");
    p.taxPercent = lenientNumber(json, "tax_percent");
    p.status = trueOrOne(json, "status");
    p.categoryId = optInt(json, "category_id");
    if (const Json* c = member(json, "category")) p.category = Category::fromJson(*c);
    p.unitId = optInt(json, "unit_id");
    if (const Json* u = member(json, "unit")) p.unit = Unit::fromJson(*u);
    p.updatedAt = requireTime(json, "updated_at");
    p.deleted = strictBool(json, "deleted", false);
    p.deviceId = anyText(json, "device_id");
    return p;
}

Json Product::toJson() const {
    Json j = Json::object();
    j["id"] = optToJson(id);
    j["uuid"] = jsonio::toJson(uuid);
    j["shop_id"] = optToJson(shopId);
    j["sku"] = optToJson(sku);
    j["barcode"] = optToJson(barcode);
    j["purchase_price"] = purchasePrice;
    j["sale_price"] = salePrice;
    j["tax_percent"] = taxPercent;
    j["status"] = status;
    j["category_id"] = optToJson(categoryId);
    j["unit_id"] = optToJson(unitId);
    j["translations"] = translations.toNamesObject();
    Json units = Json::array();
    for (const auto& m : multiUnits) units.push_back(m.toJson());
    j["multi_units"] = std::move(units);
    j["updated_at"] = updatedAt;
    j["deleted"] = deleted;
    j["device_id"] = optToJson(deviceId);
    return j;
}

// Changes only the flat id: the nested unit is copied as it was. Passing no value keeps the
// current id, so this cannot clear it.
Product Product::copyWith(std::optional<qint64> newUnitId) const {
    Product copy = *this;
    if (newUnitId) copy.unitId = newUnitId;
    return copy;
}
