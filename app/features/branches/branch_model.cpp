/*
 * Converts a branch from and to JSON: the reader insists on some keys and fills in for others,
 * while the writer sets every key.
 */
#include "features/branches/branch_model.h"

using namespace jsonio;

Branch Branch::fromJson(const Json& json) {
    requireObject(json, "branch");
    Branch b;
    b.id = optInt(json, "id");
    b.uuid = requireString(json, "uuid");
    // A missing shop becomes 0, the value a fresh Branch starts with.
    b.shopId = optInt(json, "shop_id").value_or(0);
    b.name = requireString(json, "name");
    b.address = optString(json, "address");
    b.phone = optString(json, "phone");
    b.status = trueOrOne(json, "status");
    b.updatedAt = requireTime(json, "updated_at");
    b.deleted = strictBool(json, "deleted", false);
    b.deviceId = optString(json, "device_id");
    return b;
}

Json Branch::toJson() const {
    Json j = Json::object();
    j["id"] = optToJson(id);
    // Qualified because the member toJson() hides the namespace's function of that name here.
    j["uuid"] = jsonio::toJson(uuid);
    j["shop_id"] = shopId;
    j["name"] = jsonio::toJson(name);
    j["address"] = optToJson(address);
    j["phone"] = optToJson(phone);
    j["status"] = status;
    j["updated_at"] = updatedAt;
    j["deleted"] = deleted;
    j["device_id"] = optToJson(deviceId);
    return j;
}
