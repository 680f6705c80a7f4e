/*
 * Reads an account head from JSON and writes it back under the same nine keys. The type is taken
 * as it comes, not checked against the four offered.
 */
#include "features/account_head/account_head_model.h"

using namespace jsonio;

const QStringList& AccountHead::types() {
    // The form fills its drop-down in this order and selects a stored type by its index here, so
    // both follow a change of the list.
    static const QStringList t{QStringLiteral("income"), QStringLiteral("expense"), QStringLiteral("asset"),
                               QStringLiteral("liability")};
    return t;
}

AccountHead AccountHead::fromJson(const Json& json) {
    requireObject(json, "account head");
    AccountHead h;
    h.id = optInt(json, "id");
    h.uuid = requireString(json, "uuid");
    h.shopId = optInt(json, "shop_id").value_or(0);
    h.name = requireString(json, "name");
    h.type = stringOrEmpty(json, "type");
    h.status = trueOrOne(json, "status");
    h.updatedAt = requireTime(json, "updated_at");
    h.deleted = trueOrOne(json, "deleted");
    h.deviceId = optString(json, "device_id");
    return h;
}

Json AccountHead::toJson() const {
    Json j = Json::object();
    j["id"] = optToJson(id);
    // The qualifier is needed: inside this class a bare toJson finds the method, which hides the
    // function of the same name.
    j["uuid"] = jsonio::toJson(uuid);
    j["shop_id"] = shopId;
    j["name"] = jsonio::toJson(name);
    j["type"] = jsonio::toJson(type);
    j["status"] = status;
    j["updated_at"] = updatedAt;
    j["deleted"] = deleted;
    j["device_id"] = optToJson(deviceId);
    return j;
}
