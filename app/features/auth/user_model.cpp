/*
 * Turns JSON into a user and back. Reading is lenient: small helpers treat a missing key and a
 * null alike and convert what they find to text or integer, and shop fields are looked up in the
 * nested object before the flat key. Writing uses flat keys only, which the same lookup reads back
 * through its second step. The hash at the end has to follow the equality in the header.
 */
#include "features/auth/user_model.h"

#include "core/json/json_readers.h"

#include <stdexcept>

namespace {

using Json = nlohmann::ordered_json;

// The order of the tests matters: the const operator[] may only be used on an object that has the
// key.
bool present(const Json& obj, const char* key) {
    return obj.is_object() && obj.contains(key) && !obj[key].is_null();
}

// The text form of any JSON value: strings as they are, everything else as JSON text.
QString textOf(const Json& v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    // A number 42 becomes "42" and a list its JSON source, so a mistyped field still gives a text.
    return QString::fromStdString(v.dump());
}

std::optional<qint64> integerOf(const Json& v) { return jsonio::lenientInt(&v); }

std::optional<qint64> readInteger(const Json& obj, const char* key) {
    return present(obj, key) ? integerOf(obj[key]) : std::nullopt;
}

QString readText(const Json& obj, const char* key) {
    return present(obj, key) ? textOf(obj[key]) : QString();
}

// A shop field: the nested "shop" object first, then the flat key.
const Json* shopValue(const Json& obj, const char* nestedKey, const char* flatKey) {
    // Decided for each field by itself: with "shop" {"name": null} and "shop_name" "Corner Store"
    // the nested null counts as absent and the flat value is used. The pointer leads into obj and
    // is good only as long as obj lives unchanged.
    if (present(obj, "shop") && present(obj["shop"], nestedKey)) return &obj["shop"][nestedKey];
    if (present(obj, flatKey)) return &obj[flatKey];
    return nullptr;
}

std::optional<QString> shopText(const Json& obj, const char* nestedKey, const char* flatKey) {
    const Json* v = shopValue(obj, nestedKey, flatKey);
    return v ? std::optional<QString>(textOf(*v)) : std::nullopt;
}

// No value is written as null rather than left out, which keeps the key in the output.
Json optText(const std::optional<QString>& s) { return s ? Json(s->toStdString()) : Json(nullptr); }
Json optInt(const std::optional<qint64>& n) { return n ? Json(*n) : Json(nullptr); }

template <class T>
void apply(T& field, const std::optional<T>& change) {
    // For the optional fields T is itself an optional: an outer value holding an empty inner one
    // passes this test and clears the field, while an empty outer one leaves it alone.
    if (change) field = *change;
}

} // namespace

UserModel UserModel::fromJson(const nlohmann::ordered_json& json) {
    if (json.is_object() && json.contains("shop") && !json["shop"].is_null() && !json["shop"].is_object())
        throw std::invalid_argument("\"shop\" is neither an object nor null");
    UserModel u;
    // A missing or unreadable id becomes 0, the same as in a default user.
    u.id = readInteger(json, "id").value_or(0);
    u.name = readText(json, "name");
    u.email = readText(json, "email");
    u.role = readText(json, "role");
    u.shopId = readInteger(json, "shop_id");
    u.branchId = readInteger(json, "branch_id");
    u.shopName = shopText(json, "name", "shop_name");
    u.shopPhone = shopText(json, "phone", "shop_phone");
    u.shopEmail = shopText(json, "email", "shop_email");
    u.shopOwner = shopText(json, "owner", "shop_owner");
    u.shopAddress = shopText(json, "address", "shop_address");
    if (const Json* status = shopValue(json, "status", "shop_status")) u.shopStatus = integerOf(*status);
    // Anything but a list leaves the permissions empty; entries that are not texts are converted,
    // not skipped.
    if (json.is_object() && json.contains("permissions") && json["permissions"].is_array())
        for (const Json& p : json["permissions"]) u.permissions << textOf(p);
    return u;
}

nlohmann::ordered_json UserModel::toJson() const {
    // An ordered object keeps the order of insertion, so the order of these statements is the
    // order of the keys.
    Json j = Json::object();
    j["id"] = id;
    j["name"] = name.toStdString();
    j["email"] = email.toStdString();
    j["role"] = role.toStdString();
    j["shop_id"] = optInt(shopId);
    j["branch_id"] = optInt(branchId);
    j["shop_name"] = optText(shopName);
    j["shop_phone"] = optText(shopPhone);
    j["shop_email"] = optText(shopEmail);
    j["shop_owner"] = optText(shopOwner);
    j["shop_address"] = optText(shopAddress);
    j["shop_status"] = optInt(shopStatus);
    Json keys = Json::array();
    for (const QString& p : permissions) keys.push_back(p.toStdString());
    j["permissions"] = std::move(keys);
    return j;
}

UserModel UserModel::copyWith(const Changes& c) const {
    UserModel u = *this;
    apply(u.name, c.name);
    apply(u.email, c.email);
    apply(u.role, c.role);
    apply(u.shopId, c.shopId);
    apply(u.branchId, c.branchId);
    apply(u.shopName, c.shopName);
    apply(u.shopPhone, c.shopPhone);
    apply(u.shopEmail, c.shopEmail);
    apply(u.shopOwner, c.shopOwner);
    apply(u.shopAddress, c.shopAddress);
    apply(u.shopStatus, c.shopStatus);
    apply(u.permissions, c.permissions);
    return u;
}

QString UserModel::toString() const {
    // Name and shop go in by one call, so a "%3" inside a name is not taken for the place of the
    // shop.
    return QStringLiteral("UserModel(id: %1, name: %2, shop: %3)")
        .arg(id)
        .arg(name, shopName.value_or(QStringLiteral("null")));
}

// Covers just the fields operator== compares, so equal users hash alike; a field added there or
// here belongs in both. The permissions count in their order.
size_t qHash(const UserModel& user, size_t seed) noexcept {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, user.id);
    seed = combine(seed, user.role);
    // A fixed number takes the place of an empty id; a real id of that value would only collide,
    // since equality still tells them apart.
    seed = combine(seed, user.shopId.has_value() ? *user.shopId : Q_INT64_C(-0x7fffffffffff));
    seed = combine(seed, user.branchId.has_value() ? *user.branchId : Q_INT64_C(-0x7fffffffffff));
    for (const QString& p : user.permissions) seed = combine(seed, p);
    return seed;
}
