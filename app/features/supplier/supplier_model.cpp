/*
 * Maps Supplier to and from JSON under the same eleven keys in both directions. Reading goes
 * through the jsonio helpers, whose require, opt and strict forms decide which keys may be
 * missing; writing sets every key, also for an empty optional.
 */
#include "features/supplier/supplier_model.h"

using namespace jsonio;

Supplier Supplier::fromJson(const Json& json) {
    requireObject(json, "supplier");
    Supplier s;
    s.id = optInt(json, "id");
    s.uuid = requireString(json, "uuid");
    s.shopId = optInt(json, "shop_id");
    s.name = requireString(json, "name");
    s.phone = optString(json, "phone");
    s.email = optString(json, "email");
    s.address = optString(json, "address");
    s.status = strictBool(json, "status", true);
    s.updatedAt = requireTime(json, "updated_at");
    s.deleted = strictBool(json, "deleted", false);
    s.deviceId = optString(json, "device_id");
    return s;
}

Json Supplier::toJson() const {
    Json j = Json::object();
    j["id"] = optToJson(id);
    // The qualifier is needed: inside this member a plain toJson would find Supplier::toJson,
    // which takes no argument.
    j["uuid"] = jsonio::toJson(uuid);
    j["shop_id"] = optToJson(shopId);
    j["name"] = jsonio::toJson(name);
    j["phone"] = optToJson(phone);
    j["email"] = optToJson(email);
    j["address"] = optToJson(address);
    j["status"] = status;
    j["updated_at"] = updatedAt;
    j["deleted"] = deleted;
    j["device_id"] = optToJson(deviceId);
    return j;
}
