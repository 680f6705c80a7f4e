/*
 * Reads one shop from the server's JSON, failing on a field of the wrong kind instead of guessing
 * a value.
 */
#include "features/shops/shop_model.h"

Shop Shop::fromJson(const jsonio::Json& json) {
    const jsonio::Json& o = jsonio::requireObject(json, "shop");
    Shop s;
    s.id = jsonio::optInt(o, "id");
    s.name = jsonio::stringOrEmpty(o, "name");
    s.ownerName = jsonio::optString(o, "owner_name");
    s.email = jsonio::optString(o, "email");
    s.phone = jsonio::optString(o, "phone");
    s.address = jsonio::optString(o, "address");
    s.status = jsonio::trueOrOne(o, "status");
    // Without an administrator object both admin fields stay empty, so users of a Shop must allow
    // for a shop that has no administrator name or e-mail.
    if (const jsonio::Json* admin = jsonio::member(o, "admin_user")) {
        jsonio::requireObject(*admin, "admin_user");
        s.adminName = jsonio::optString(*admin, "name");
        s.adminEmail = jsonio::optString(*admin, "email");
    }
    // The times are checked for their kind only; a text that is no date is accepted.
    for (const char* key : {"created_at", "updated_at", "deleted_at"}) jsonio::optString(o, key);
    return s;
}
