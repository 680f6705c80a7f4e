#include "features/account_head/account_head_kind.h"

using namespace jsonio;

const data::SyncKindSpec& AccountHeadKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("account-heads"), QStringLiteral("account_heads"),
                                      QStringLiteral("AccountHead"), false};
    return s;
}

std::vector<AccountHeadEntity> AccountHeadKind::liveNewestFirst(const QString& search) {
    if (search.isEmpty()) return BoxAccess::liveNewestFirst();
    return BoxAccess::liveNewestFirst(AccountHeadEntity_::name.contains(search, false));
}

AccountHead AccountHeadKind::toModel(const AccountHeadEntity& e) {
    AccountHead h;
    h.id = e.serverId;
    h.uuid = e.uuid;
    h.shopId = e.shopId;
    h.name = e.name;
    h.type = e.type;
    h.status = e.status;
    h.updatedAt = e.updatedAt;
    h.deleted = e.deleted;
    h.deviceId = e.deviceId;
    return h;
}

void AccountHeadKind::applyLocal(AccountHeadEntity& e, const AccountHead& h, bool isNew) {
    if (isNew) e.shopId = h.shopId;
    e.name = h.name;
    e.type = h.type;
    e.status = h.status;
}

Json AccountHeadKind::pushBody(const AccountHeadEntity& e, const QString& deviceId) {
    Json j = Json::object();
    j["id"] = optToJson(e.serverId);
    j["uuid"] = jsonio::toJson(e.uuid);
    j["shop_id"] = e.shopId;
    j["name"] = jsonio::toJson(e.name);
    j["type"] = jsonio::toJson(e.type);
    j["status"] = e.status;
    j["updated_at"] = e.updatedAt;
    j["deleted"] = false;
    j["device_id"] = jsonio::toJson(deviceId);
    return j;
}

void AccountHeadKind::applyServer(AccountHeadEntity& e, const AccountHead& h, bool) {
    e.shopId = h.shopId;
    e.name = h.name;
    e.type = h.type;
    e.status = h.status;
    e.deviceId = h.deviceId.value_or(QStringLiteral("server"));
}
