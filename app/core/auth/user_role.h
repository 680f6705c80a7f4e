#pragma once
// The roles of the access model. The order matters: the dashboard chooses its cards by it.
#include <QString>

enum class UserRole {
    superAdmin,
    shopAdmin,
    branchAdmin,
    staff,
    unknown,
};

// Maps the user's role text by exact, case-sensitive comparison: "super_admin",
// "shop_admin", "branch_admin", "staff"; any other text (the empty one included) gives
// UserRole::unknown.
UserRole userRoleFromText(const QString& roleText);

// "UserRole." followed by the value's name ("UserRole.shopAdmin").
QString toString(UserRole role);
