/*
 * Converts a unit from and to JSON under the same nine keys, so a key changed in one direction
 * must change in the other too.
 */
#include "features/units/unit_model.h"

using namespace jsonio;

Unit Unit::fromJson(const Json& json) {
    requireObject(json, "unit");
    Unit u;
    u.id = optInt(json, "id");
    u.uuid = requireString(json, "uuid");
    u.shopId = optInt(json, "shop_id");
    u.code = stringOrEmpty(json, "code");
    u.name = stringOrEmpty(json, "name");
    u.status = trueOrOne(json, "status");
    u.updatedAt = requireTime(json, "updated_at");
    u.deleted = strictBool(json, "deleted", false);
    u.deviceId = anyText(json, "device_id");
    return u;
}

Json Unit::toJson() const {
    Json j = Json::object();
    j["id"] = optToJson(id);
    // Qualified because inside this member the plain name finds Unit::toJson(), which takes no
    // argument and hides the free function.
    j["uuid"] = jsonio::toJson(uuid);
    j["shop_id"] = optToJson(shopId);
    j["code"] = jsonio::toJson(code);
    j["name"] = jsonio::toJson(name);
    j["status"] = status;
    j["updated_at"] = updatedAt;
    j["deleted"] = deleted;
    j["device_id"] = optToJson(deviceId);
    return j;
}
