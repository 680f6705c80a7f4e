#pragma once
// A shop (a tenant of the system) with its administrator account, as the server's "/shops"
// list gives it. Read only: the shop form builds its request bodies from its own fields.
#include "core/json/json_readers.h"

#include <QString>
#include <optional>

struct Shop {
    std::optional<qint64> id;
    QString name;
    std::optional<QString> ownerName;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> address;
    bool status = false;
    std::optional<QString> adminName;
    std::optional<QString> adminEmail;

    // Strict: "id" an integer or null; "name" a text (null gives ""); "owner_name", "email",
    // "phone", "address" texts or null; "status" true only for true or the number 1;
    // "admin_user" absent, null or an object whose "name" and "email" are texts or null;
    // "created_at", "updated_at", "deleted_at" texts or null (not kept). Any other kind fails.
    static Shop fromJson(const jsonio::Json& json);

    bool operator==(const Shop&) const = default;
};
