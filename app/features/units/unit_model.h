#pragma once
// A unit of measure as screens, requests and the product model see it.
#include "core/json/json_readers.h"

#include <QString>
#include <optional>

struct Unit {
    std::optional<qint64> id; // the server's id
    QString uuid;
    std::optional<qint64> shopId;
    QString code;
    QString name;
    bool status = false;
    qint64 updatedAt = 0;
    bool deleted = false;
    std::optional<QString> deviceId;

    static Unit fromJson(const jsonio::Json& json);
    jsonio::Json toJson() const;

    bool operator==(const Unit&) const = default;
};
