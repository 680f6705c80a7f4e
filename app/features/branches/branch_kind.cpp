#include "features/branches/branch_kind.h"

using namespace jsonio;

const data::SyncKindSpec& BranchKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("branches"), QStringLiteral("branches"),
                                      QStringLiteral("Branch"), false};
    return s;
}

std::vector<BranchEntity> BranchKind::liveNewestFirst(const QString& search) {
    if (search.isEmpty()) return BoxAccess::liveNewestFirst();
    return BoxAccess::liveNewestFirst(BranchEntity_::name.contains(search, false));
}

Branch BranchKind::toModel(const BranchEntity& e) {
    Branch b;
    b.id = e.serverId;
    b.uuid = e.uuid;
    b.shopId = e.shopId;
    b.name = e.name;
    b.address = e.address;
    b.phone = e.phone;
    b.status = e.status;
    b.updatedAt = e.updatedAt;
    b.deleted = e.deleted;
    b.deviceId = e.deviceId;
    return b;
}

void BranchKind::applyLocal(BranchEntity& e, const Branch& b, bool isNew) {
    if (isNew) e.shopId = b.shopId;
    e.name = b.name;
    e.address = b.address;
    e.phone = b.phone;
    e.status = b.status;
}

Json BranchKind::pushBody(const BranchEntity& e, const QString& deviceId) {
    Json j = Json::object();
    j["id"] = optToJson(e.serverId);
    j["uuid"] = jsonio::toJson(e.uuid);
    j["shop_id"] = e.shopId;
    j["name"] = jsonio::toJson(e.name);
    j["address"] = optToJson(e.address);
    j["phone"] = optToJson(e.phone);
    j["status"] = e.status;
    j["updated_at"] = e.updatedAt;
    j["deleted"] = false;
    j["device_id"] = jsonio::toJson(deviceId);
    return j;
}

void BranchKind::applyServer(BranchEntity& e, const Branch& b, bool) {
    e.shopId = b.shopId;
    e.name = b.name;
    e.address = b.address;
    e.phone = b.phone;
    e.status = b.status;
    e.deviceId = b.deviceId.value_or(QStringLiteral("server"));
}
