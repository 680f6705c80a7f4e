#pragma once
// A customer of the shop as screens, requests and documents see it. The JSON reader is
// strict: a value of another type than listed fails the whole decoding.
#include "core/json/json_readers.h"

#include <QMetaType>
#include <QString>
#include <optional>

struct Customer {
    std::optional<qint64> id; // the server's id; none until the server has stored it
    QString uuid;
    std::optional<qint64> shopId;
    QString name;
    QString phone;
    std::optional<QString> email;
    qint64 updatedAt = 0;
    bool deleted = false;
    std::optional<QString> deviceId;

    // "name", "phone", "uuid" and "updated_at" required; "deleted" a boolean only.
    static Customer fromJson(const jsonio::Json& json);
    jsonio::Json toJson() const;

    bool operator==(const Customer&) const = default;
};

Q_DECLARE_METATYPE(Customer)
