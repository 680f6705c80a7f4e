#include "core/auth/permission.h"

Permission::Permission(UserRole role, const QStringList& keys) : _role(role) {
    for (const QString& k : keys) {
        if (!_keys.contains(k)) _keys.append(k);
    }
}

bool Permission::has(const QString& key) const {
    // Managing the shops themselves is the platform administrator's alone: a shop
    // administrator holds every key of a shop, but not this one.
    if (key == QLatin1String("shops.manage")) return _role == UserRole::superAdmin;
    if (_role == UserRole::superAdmin || _role == UserRole::shopAdmin) return true;
    return _keys.contains(key);
}

bool Permission::hasAny(const QStringList& keys) const {
    for (const QString& k : keys) {
        if (has(k)) return true;
    }
    return false;
}

QString Permission::toString() const {
    return QStringLiteral("Permission(role: %1, keys: {%2})")
        .arg(::toString(_role), _keys.join(QStringLiteral(", ")));
}
