#include "features/units/unit_kind.h"

using namespace jsonio;

const data::SyncKindSpec& UnitKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("units"), QStringLiteral("units"), QStringLiteral("Unit")};
    return s;
}

QString UnitKind::searchKey(const UnitEntity& e) {
    return (e.name + QChar(0x1F) + e.code).toLower();
}

Unit UnitKind::toModel(const UnitEntity& e) {
    Unit u;
    u.id = e.serverId;
    u.uuid = e.uuid;
    u.shopId = e.shopId;
    u.code = e.code;
    u.name = e.name;
    u.status = e.status;
    u.updatedAt = e.updatedAt;
    u.deleted = e.deleted;
    u.deviceId = e.deviceId;
    return u;
}

Json UnitKind::pushBody(const UnitEntity& e, const QString& deviceId) {
    Json j = Json::object();
    j["id"] = optToJson(e.serverId);
    j["uuid"] = jsonio::toJson(e.uuid);
    j["shop_id"] = optToJson(e.shopId);
    j["code"] = jsonio::toJson(e.code);
    j["name"] = jsonio::toJson(e.name);
    j["status"] = e.status;
    j["updated_at"] = e.updatedAt;
    j["deleted"] = false;
    j["device_id"] = jsonio::toJson(deviceId);
    return j;
}

void UnitKind::applyServer(UnitEntity& e, const Unit& u, bool) {
    e.shopId = u.shopId;
    e.code = u.code;
    e.name = u.name;
    e.status = u.status;
    e.deviceId = u.deviceId.value_or(QString());
}

void UnitKind::applyLocal(UnitEntity& e, const Unit& u, bool) {
    e.shopId = u.shopId;
    e.code = u.code;
    e.name = u.name;
    e.status = u.status;
}
