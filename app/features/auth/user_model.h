#pragma once
// The signed-in user as the whole program sees it. Read from the server's answers (flat keys,
// or the shop's fields inside a nested "shop" object) and stored in the secure store as JSON
// in the flat form.
#include <QString>
#include <QStringList>
#include <QHashFunctions>
#include <nlohmann/json.hpp>

#include <optional>

struct UserModel {
    qint64 id = 0;
    QString name;
    QString email;
    QString role;
    std::optional<qint64> shopId;
    std::optional<qint64> branchId;
    std::optional<QString> shopName;
    std::optional<QString> shopPhone;
    std::optional<QString> shopEmail;
    std::optional<QString> shopOwner;
    std::optional<QString> shopAddress;
    std::optional<qint64> shopStatus;
    QStringList permissions;

    // Never fails on missing or mistyped values: numbers are read from numbers or numeric
    // text, texts from any value. Throws std::invalid_argument only when "shop" is present
    // and neither null nor an object.
    static UserModel fromJson(const nlohmann::ordered_json& json);
    // The flat form, always all thirteen keys in a fixed order.
    nlohmann::ordered_json toJson() const;

    // Fields to replace in copyWith; an outer empty optional keeps the held value, an inner
    // empty optional (for the optional fields) sets none. `id` never changes.
    struct Changes {
        std::optional<QString> name;
        std::optional<QString> email;
        std::optional<QString> role;
        std::optional<std::optional<qint64>> shopId;
        std::optional<std::optional<qint64>> branchId;
        std::optional<std::optional<QString>> shopName;
        std::optional<std::optional<QString>> shopPhone;
        std::optional<std::optional<QString>> shopEmail;
        std::optional<std::optional<QString>> shopOwner;
        std::optional<std::optional<QString>> shopAddress;
        std::optional<std::optional<qint64>> shopStatus;
        std::optional<QStringList> permissions;
    };
    UserModel copyWith(const Changes& changes) const;

    // "UserModel(id: 7, name: Asha, shop: Corner Store)"; no e-mail, role or keys.
    QString toString() const;

    // Equal when id, role, shopId, branchId and the permission keys (in order) are equal.
    friend bool operator==(const UserModel& a, const UserModel& b) {
        return a.id == b.id && a.role == b.role && a.shopId == b.shopId && a.branchId == b.branchId &&
               a.permissions == b.permissions;
    }
    friend bool operator!=(const UserModel& a, const UserModel& b) { return !(a == b); }
};

size_t qHash(const UserModel& user, size_t seed = 0) noexcept;

template <>
struct std::hash<UserModel> {
    size_t operator()(const UserModel& user) const noexcept { return qHash(user); }
};
