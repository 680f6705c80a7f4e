/*
 * Turns role text into a UserRole and a UserRole into its label; the two do not round-trip, since
 * "UserRole.staff" read back gives unknown.
 */
#include "core/auth/user_role.h"

UserRole userRoleFromText(const QString& roleText) {
    if (roleText == QLatin1String("super_admin")) return UserRole::superAdmin;
    if (roleText == QLatin1String("shop_admin")) return UserRole::shopAdmin;
    if (roleText == QLatin1String("branch_admin")) return UserRole::branchAdmin;
    if (roleText == QLatin1String("staff")) return UserRole::staff;
    return UserRole::unknown;
}

QString toString(UserRole role) {
    switch (role) {
    case UserRole::superAdmin: return QStringLiteral("UserRole.superAdmin");
    case UserRole::shopAdmin: return QStringLiteral("UserRole.shopAdmin");
    case UserRole::branchAdmin: return QStringLiteral("UserRole.branchAdmin");
    case UserRole::staff: return QStringLiteral("UserRole.staff");
    case UserRole::unknown: return QStringLiteral("UserRole.unknown");
    }
    // Reached only by a value outside the enumerators, which gives a null string.
    return {};
}
