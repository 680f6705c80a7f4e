#pragma once
// A ledger account head of the shop: a name, a type ("income", "expense", "asset",
// "liability", or whatever text the server holds) and an active flag.
#include "core/json/json_readers.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

struct AccountHead {
    std::optional<qint64> id; // the server's id; none until the server has accepted it
    QString uuid;
    qint64 shopId = 0;
    QString name;
    QString type;
    bool status = false; // active
    qint64 updatedAt = 0;
    bool deleted = false;
    std::optional<QString> deviceId;

    // The four types a user can choose, in the order the form offers them.
    static const QStringList& types();

    // "uuid", "name" and "updated_at" required; "shop_id" 0 and "type" "" when absent;
    // "status" and "deleted" true or 1.
    static AccountHead fromJson(const jsonio::Json& json);
    jsonio::Json toJson() const;

    bool operator==(const AccountHead&) const = default;
};

Q_DECLARE_METATYPE(AccountHead)
