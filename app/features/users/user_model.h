#pragma once
// A user of the shop as the administration screens see it (the signed-in user's own record
// is UserModel). Read from the server's "/users" list.
#include "core/json/json_readers.h"

#include <QString>
#include <optional>

struct User {
    std::optional<qint64> id;
    QString name;
    QString email;
    QString role; // "staff", "branch_admin", "shop_admin"
    std::optional<qint64> branchId;
    bool status = false;

    // Strict: "id" and "branch_id" integers or null; "name", "email" and "role" texts (null
    // fails); "status" true only for true or the number 1. Other keys are ignored.
    static User fromJson(const jsonio::Json& json);
    // "name", "email", "role", "branch_id", "status".
    jsonio::Json toJson() const;

    bool operator==(const User&) const = default;
};
