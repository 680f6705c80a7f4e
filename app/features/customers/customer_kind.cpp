#include "features/customers/customer_kind.h"

using namespace jsonio;

const data::SyncKindSpec& CustomerKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("customers"), QStringLiteral("customers"),
                                      QStringLiteral("Customer"), false};
    return s;
}

std::vector<CustomerEntity> CustomerKind::liveNewestFirst(const QString& search) {
    if (search.isEmpty()) return BoxAccess::liveNewestFirst();
    return BoxAccess::liveNewestFirst(CustomerEntity_::name.contains(search, false) ||
                                      CustomerEntity_::phone.contains(search, true));
}

Customer CustomerKind::toModel(const CustomerEntity& e) {
    Customer c;
    c.id = e.serverId;
    c.uuid = e.uuid;
    c.shopId = e.shopId;
    c.name = e.name;
    c.phone = e.phone;
    c.email = e.email;
    c.updatedAt = e.updatedAt;
    c.deleted = e.deleted;
    c.deviceId = e.deviceId;
    return c;
}

void CustomerKind::applyLocal(CustomerEntity& e, const Customer& c, bool isNew) {
    if (isNew) e.shopId = c.shopId;
    e.name = c.name;
    e.phone = c.phone;
    e.email = c.email;
}

Json CustomerKind::pushBody(const CustomerEntity& e, const QString& deviceId) {
    Json j = Json::object();
    j["id"] = optToJson(e.serverId);
    j["uuid"] = jsonio::toJson(e.uuid);
    j["shop_id"] = optToJson(e.shopId);
    j["name"] = jsonio::toJson(e.name);
    j["phone"] = jsonio::toJson(e.phone);
    j["email"] = optToJson(e.email);
    j["updated_at"] = e.updatedAt;
    j["deleted"] = false;
    j["device_id"] = jsonio::toJson(deviceId);
    return j;
}

void CustomerKind::applyServer(CustomerEntity& e, const Customer& c, bool) {
    e.shopId = c.shopId;
    e.name = c.name;
    e.phone = c.phone;
    e.email = c.email;
    e.deviceId = c.deviceId.value_or(QStringLiteral("server"));
}
