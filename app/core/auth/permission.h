#pragma once
// A role with the permission keys the server granted the user. Keys join an area and an
// action with a point ("sales.manage", "reports.stock") and are compared as whole texts,
// exactly as the server lists them.
#include "core/auth/user_role.h"

#include <QString>
#include <QStringList>

class Permission {
public:
    Permission() = default;
    // Keys listed twice count once; the first occurrence keeps its place.
    Permission(UserRole role, const QStringList& keys);

    // Staff without keys: the permission while the session loads or nobody is signed in.
    static Permission none() { return Permission(UserRole::staff, {}); }

    UserRole role() const { return _role; }
    const QStringList& keys() const { return _keys; }

    // "shops.manage" is true for superAdmin only. Any other key is true when the role is
    // superAdmin or shopAdmin, and otherwise exactly when the key is among the user's keys.
    bool has(const QString& key) const;
    // True when has() is true for at least one of the keys.
    bool hasAny(const QStringList& keys) const;

    // "Permission(role: UserRole.staff, keys: {sales.manage, reports.sales})"
    QString toString() const;

    bool operator==(const Permission& other) const = default;

private:
    UserRole _role = UserRole::staff;
    QStringList _keys;
};
