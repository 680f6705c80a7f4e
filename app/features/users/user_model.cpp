/*
 * Converts a user between the server's JSON object and the struct, leaving the checks on each
 * value read to the jsonio readers.
 */
#include "features/users/user_model.h"

User User::fromJson(const jsonio::Json& json) {
    const jsonio::Json& o = jsonio::requireObject(json, "user");
    User u;
    u.id = jsonio::optInt(o, "id");
    u.name = jsonio::requireString(o, "name");
    u.email = jsonio::requireString(o, "email");
    u.role = jsonio::requireString(o, "role");
    u.branchId = jsonio::optInt(o, "branch_id");
    u.status = jsonio::trueOrOne(o, "status");
    return u;
}

// The id is left out, so the body alone does not tell which user it describes.
jsonio::Json User::toJson() const {
    jsonio::Json j = jsonio::Json::object();
    j["name"] = jsonio::toJson(name);
    j["email"] = jsonio::toJson(email);
    j["role"] = jsonio::toJson(role);
    j["branch_id"] = jsonio::optToJson(branchId);
    j["status"] = status;
    return j;
}
