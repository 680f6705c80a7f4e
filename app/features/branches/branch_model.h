#pragma once
// A branch (one place of business) of the shop as screens, requests and documents see it.
#include "core/json/json_readers.h"

#include <QMetaType>
#include <QString>
#include <optional>

struct Branch {
    std::optional<qint64> id; // the server's id; none until the server has accepted it
    QString uuid;
    qint64 shopId = 0;
    QString name;
    std::optional<QString> address;
    std::optional<QString> phone;
    bool status = false; // active
    qint64 updatedAt = 0;
    bool deleted = false;
    std::optional<QString> deviceId;

    // "uuid", "name" and "updated_at" required; "shop_id" 0 when absent; "status" true or 1;
    // "deleted" a boolean only.
    static Branch fromJson(const jsonio::Json& json);
    jsonio::Json toJson() const;

    bool operator==(const Branch&) const = default;
};

Q_DECLARE_METATYPE(Branch)
