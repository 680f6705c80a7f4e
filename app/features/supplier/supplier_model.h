#pragma once
// A supplier of the shop as screens, requests and documents see it. The JSON reader is
// strict: a value of another type than listed fails the whole decoding.
#include "core/json/json_readers.h"

#include <QMetaType>
#include <QString>
#include <optional>

struct Supplier {
    std::optional<qint64> id; // the server's id; none until the server has stored it
    QString uuid;
    std::optional<qint64> shopId;
    QString name;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> address;
    bool status = true; // active
    qint64 updatedAt = 0;
    bool deleted = false;
    std::optional<QString> deviceId;

    // "name", "uuid" and "updated_at" required; "status" (true when absent) and "deleted"
    // booleans only.
    static Supplier fromJson(const jsonio::Json& json);
    jsonio::Json toJson() const;

    bool operator==(const Supplier&) const = default;
};

Q_DECLARE_METATYPE(Supplier)
