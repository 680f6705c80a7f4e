#include "features/supplier/supplier_kind.h"

using namespace jsonio;

const data::SyncKindSpec& SupplierKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("suppliers"), QStringLiteral("suppliers"),
                                      QStringLiteral("Supplier"), false};
    return s;
}

std::vector<SupplierEntity> SupplierKind::liveNewestFirst(const QString& search) {
    if (search.isEmpty()) return BoxAccess::liveNewestFirst();
    return BoxAccess::liveNewestFirst(SupplierEntity_::name.contains(search, false) ||
                                      SupplierEntity_::phone.contains(search, true));
}

Supplier SupplierKind::toModel(const SupplierEntity& e) {
    Supplier s;
    s.id = e.serverId;
    s.uuid = e.uuid;
    s.shopId = e.shopId;
    s.name = e.name;
    s.phone = e.phone;
    s.email = e.email;
    s.address = e.address;
    s.status = e.status;
    s.updatedAt = e.updatedAt;
    s.deleted = e.deleted;
    s.deviceId = e.deviceId;
    return s;
}

void SupplierKind::applyLocal(SupplierEntity& e, const Supplier& s, bool isNew) {
    if (isNew) e.shopId = s.shopId;
    e.name = s.name;
    e.phone = s.phone;
    e.email = s.email;
    e.address = s.address;
    e.status = s.status;
}

Json SupplierKind::pushBody(const SupplierEntity& e, const QString& deviceId) {
    Json j = Json::object();
    j["id"] = optToJson(e.serverId);
    j["uuid"] = jsonio::toJson(e.uuid);
    j["shop_id"] = optToJson(e.shopId);
    j["name"] = jsonio::toJson(e.name);
    j["phone"] = optToJson(e.phone);
    j["email"] = optToJson(e.email);
    j["address"] = optToJson(e.address);
    j["status"] = e.status;
    j["updated_at"] = e.updatedAt;
    j["deleted"] = false;
    j["device_id"] = jsonio::toJson(deviceId);
    return j;
}

void SupplierKind::applyServer(SupplierEntity& e, const Supplier& s, bool) {
    e.shopId = s.shopId;
    e.name = s.name;
    e.phone = s.phone;
    e.email = s.email;
    e.address = s.address;
    e.status = s.status;
    e.deviceId = s.deviceId.value_or(QStringLiteral("server"));
}
