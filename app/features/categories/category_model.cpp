/*
 * Converts a category between its JSON form and the Category struct. Reading checks that the value
 * is an object, gathers the names from whichever of several shapes is present, then fills the
 * other fields; writing produces a single shape, with the names under "translations".
 */
#include "features/categories/category_model.h"

using namespace jsonio;

namespace {
// Names of a category: the list form, the object form (an object with "name", or any other
// value by its text), or else a top-level "name" as the English name.
Translations readCategoryNames(const Json& json) {
    auto it = json.find("translations");
    if (it != json.end() && it->is_array()) return Translations::fromLangList(*it);
    Translations names;
    if (it != json.end() && it->is_object()) {
        for (const auto& [code, value] : it->items()) {
            const QString lang = QString::fromStdString(code);
            // For example {"en": {"name": "Tea"}, "fr": "Thé", "de": 5} gives Tea, Thé and the
            // text "5".
            if (value.is_object() && member(value, "name")) names.insert(lang, requireString(value, "name"));
            else if (value.is_string()) names.insert(lang, fromJsonString(value));
            else names.insert(lang, QString::fromStdString(value.dump()));
        }
        return names;
    }
    // Reached when "translations" is absent or neither a list nor an object, such as null. An
    // empty object has already returned, so {"translations": {}, "name": "Tea"} ends with no
    // names.
    if (auto name = optString(json, "name")) names.insert(QStringLiteral("en"), *name);
    return names;
}
} // namespace

Category Category::fromJson(const Json& json) {
    requireObject(json, "category");
    Category c;
    c.translations = readCategoryNames(json);
    c.id = optInt(json, "id");
    c.uuid = requireString(json, "uuid");
    c.shopId = optInt(json, "shop_id");
    c.status = trueOrOne(json, "status");
    c.updatedAt = requireTime(json, "updated_at");
    c.deleted = strictBool(json, "deleted", false);
    c.deviceId = optString(json, "device_id");
    return c;
}

Json Category::toJson() const {
    Json j = Json::object();
    j["id"] = optToJson(id);
    j["uuid"] = jsonio::toJson(uuid);
    j["shop_id"] = optToJson(shopId);
    j["status"] = status;
    j["translations"] = translations.toNamesObject();
    j["updated_at"] = updatedAt;
    j["deleted"] = deleted;
    j["device_id"] = optToJson(deviceId);
    return j;
}
