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

Category CategoryKind::toModel(const CategoryEntity& e) {
    Category c;
    c.id = e.serverId;
    c.uuid = e.uuid;
    c.shopId = e.shopId;
    c.status = e.status;
    c.translations = Translations::fromStoredText(e.translationsJson);
    c.updatedAt = e.updatedAt;
    c.deleted = e.deleted;
    c.deviceId = e.deviceId;
    return c;
}

Json CategoryKind::pushBody(const CategoryEntity& e, const QString& deviceId) {
    Json j = Json::object();
    j["id"] = optToJson(e.serverId);
    j["uuid"] = jsonio::toJson(e.uuid);
    j["shop_id"] = optToJson(e.shopId);
    j["status"] = e.status;
    j["translations"] = Translations::fromStoredText(e.translationsJson).toNamesObject();
    j["updated_at"] = e.updatedAt;
    j["deleted"] = false;
    j["device_id"] = jsonio::toJson(deviceId);
    return j;
}

void CategoryKind::applyServer(CategoryEntity& e, const Category& c, bool) {
    e.shopId = c.shopId;
    e.status = c.status;
    e.translationsJson = c.translations.toStoredText();
    e.deviceId = c.deviceId && !c.deviceId->isEmpty() ? *c.deviceId : QStringLiteral("server");
}

void CategoryKind::applyLocal(CategoryEntity& e, const Category& c, bool) {
    e.shopId = c.shopId;
    e.status = c.status;
    e.translationsJson = c.translations.toStoredText();
}
