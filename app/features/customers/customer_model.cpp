/*
 * Converts a customer to and from JSON, with the same nine keys in both directions. The object
 * check comes first because the readers after it look up keys. An id, shop, email or device that
 * the JSON lacks stays empty in the struct.
 */
#include "features/customers/customer_model.h"

using namespace jsonio;

Customer Customer::fromJson(const Json& json) {
    requireObject(json, "customer");
    Customer c;
    c.id = optInt(json, "id");
    c.uuid = requireString(json, "uuid");
    c.shopId = optInt(json, "shop_id");
    c.name = requireString(json, "name");
    c.phone = requireString(json, "phone");
    c.email = optString(json, "email");
    c.updatedAt = requireTime(json, "updated_at");
    // Without the key the customer counts as not deleted.
    c.deleted = strictBool(json, "deleted", false);
    c.deviceId = optString(json, "device_id");
    return c;
}

Json Customer::toJson() const {
    Json j = Json::object();
    j["id"] = optToJson(id);
    j["uuid"] = jsonio::toJson(uuid);
    j["shop_id"] = optToJson(shopId);
    j["name"] = jsonio::toJson(name);
    j["phone"] = jsonio::toJson(phone);
    j["email"] = optToJson(email);
    j["updated_at"] = updatedAt;
    j["deleted"] = deleted;
    j["device_id"] = optToJson(deviceId);
    return j;
}
