/*
 * Serves searchable, paged lists of stocks, shops and users, plus the calls that change shops and
 * users. Stocks, shop rows and the active flags live as JSON in FakeServer::state(), while the
 * users themselves live in the server's own user list, so a shop row refers to its administrator
 * only by id. A handler first identifies the caller and checks the role where one is needed, then
 * validates the body, and changes data only after that, so a refused request leaves nothing half
 * done. Lists are filtered first and cut into pages last, which makes the totals count the
 * matches.
 */
#include "support/fake_paged_routes.h"

#include <QDateTime>

#include <algorithm>

namespace testsupport {

namespace fakepaged {

namespace {

// An absent key, a null and a value of another type all give an empty string, so the checks built
// on this treat a number sent as a name like a missing name.
QString text(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

bool hasText(const Json& obj, const char* key) { return !text(obj, key).trimmed().isEmpty(); }

// Unlike text(), this keeps an empty string as it is and turns anything that is not a string into
// null.
Json optText(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? *it : Json(nullptr);
}

std::string now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString(); }

bool contains(const QString& haystack, const QString& needle) {
    return haystack.contains(needle, Qt::CaseInsensitive);
}

// {"data": {"data": rows of `page`, "current_page", "last_page", "per_page", "total"}}
FakeResponse page(const FakeRequest& request, const Json& rows) {
    // A missing, unreadable or non-positive page number falls back to the first page.
    bool ok = false;
    int number = request.query.queryItemValue(QStringLiteral("page")).toInt(&ok);
    if (!ok || number < 1) number = 1;
    const int total = static_cast<int>(rows.size());
    // Rounds up, and an empty list still has one page. With a page size of 10, 24 rows would give
    // (24 + 9) / 10 = 3 pages.
    const int last = std::max(1, (total + kPageSize - 1) / kPageSize);
    Json slice = Json::array();
    // A page past the end starts beyond the upper bound, so the loop never runs: the answer is an
    // empty list that still reports the requested page number.
    for (int i = (number - 1) * kPageSize; i < std::min(total, number * kPageSize); ++i) slice.push_back(rows[i]);
    Json data = Json::object();
    data["data"] = slice;
    data["current_page"] = number;
    data["last_page"] = last;
    data["per_page"] = kPageSize;
    data["total"] = total;
    return FakeResponse::json(Json{{"data", data}});
}

// Full decoding turns percent-encoded text back into plain characters, which searching for
// Malayalam names depends on.
QString search(const FakeRequest& request) {
    return request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
}

// Holds user id as text -> true or false. The entry is created on first use and replaced if it is
// not an object, so callers can index into the result directly.
Json& statusMap(FakeServer& server) {
    Json& s = server.state()["user_status"];
    if (!s.is_object()) s = Json::object();
    return s;
}

void setActive(FakeServer& server, qint64 userId, bool active) {
    statusMap(server)[std::to_string(userId)] = active;
}

// Returns a reference into the server's state, so changes made through it are stored at once.
// Adding or removing rows may invalidate pointers to single rows.
Json& shopRows(FakeServer& server) {
    Json& rows = server.state()["paged_shops"];
    if (!rows.is_array()) rows = Json::array();
    return rows;
}

// The pointer leads into the stored array and is good only until a row is added or erased. Every
// row must have a numeric id, since get throws on other types.
Json* shopById(FakeServer& server, qint64 id) {
    for (Json& s : shopRows(server))
        if (s["id"].get<qint64>() == id) return &s;
    return nullptr;
}

// Text that is not a number becomes -1, so a malformed id ends in the same 404 as an unknown one.
qint64 idParam(const FakeRequest& request) {
    bool ok = false;
    const qint64 id = request.params.value(0).toLongLong(&ok);
    return ok ? id : -1;
}

// Builds the public form of a stored row, which must hold all the keys read here. The
// administrator is looked up afresh each time, so a changed name or email shows up without
// touching the row, and a row without a known administrator answers null. The import choices stay
// internal.
Json shopAnswer(FakeServer& server, const Json& row) {
    Json out = Json::object();
    for (const char* key : {"id", "name", "owner_name", "email", "phone", "address", "status"}) out[key] = row[key];
    const FakeServer::User* admin = row["admin_user_id"].is_number() ? server.userById(row["admin_user_id"].get<qint64>())
                                                                     : nullptr;
    out["admin_user"] = admin ? Json{{"id", admin->id},
                                     {"name", admin->name.toStdString()},
                                     {"email", admin->email.toStdString()}}
                              : Json(nullptr);
    out["created_at"] = row["created_at"];
    out["updated_at"] = row["updated_at"];
    return out;
}

// The status comes from the separate flag map, not from the user record, so set the flag before
// building an answer. The password is left out.
Json userAnswer(FakeServer& server, const FakeServer::User& u) {
    Json out = Json::object();
    out["id"] = u.id;
    out["name"] = u.name.toStdString();
    out["email"] = u.email.toStdString();
    out["role"] = u.role.toStdString();
    out["shop_id"] = u.shopId ? Json(*u.shopId) : Json(nullptr);
    out["branch_id"] = u.branchId ? Json(*u.branchId) : Json(nullptr);
    out["status"] = isActive(server, u.id) ? 1 : 0;
    return out;
}

// The signed-in user, or the failure to answer with.
const FakeServer::User* caller(FakeServer& server, const FakeRequest& request, FakeResponse* refusal) {
    // refusal is written only when there is no user; a handler that gets null must return it.
    const FakeServer::User* user = server.authenticate(request);
    if (!user) *refusal = FakeResponse::json(Json{{"message", "Unauthenticated."}}, 401);
    return user;
}

// The excepted id lets a user keep their own address on an update. Callers pass -1 when there is
// no such user, and then any match counts as taken.
bool emailTaken(FakeServer& server, const QString& email, qint64 exceptUserId) {
    const FakeServer::User* other = server.userByEmail(email.trimmed());
    return other && other->id != exceptUserId;
}

// Mirrors the server's own shop into the paged list, then adds a platform administrator and stock
// for two branches.
void seed(FakeServer& server) {
    const FakeServer::Shop& shop = server.shop();
    Json row = Json::object();
    row["id"] = shop.id;
    row["name"] = shop.name.toStdString();
    row["owner_name"] = shop.owner.toStdString();
    row["email"] = shop.email.toStdString();
    row["phone"] = shop.phone.toStdString();
    row["address"] = shop.address.toStdString();
    row["status"] = shop.status;
    row["admin_user_id"] = nullptr;
    // With several administrators in the shop the last one wins; with none the id stays null.
    for (const FakeServer::User& u : server.users())
        if (u.role == QLatin1String("shop_admin") && u.shopId == shop.id) row["admin_user_id"] = u.id;
    row["created_at"] = now();
    row["updated_at"] = now();
    // Assigns a fresh list, so shop rows already in the state are dropped.
    shopRows(server) = Json::array({row});

    // The id 0 is a placeholder, as addUser returns the real one. This user has no shop, no branch
    // and no permissions, so only the role opens the shop routes.
    server.addUser(FakeServer::User{0, QStringLiteral("Platform Admin"), QString::fromLatin1(kSuperEmail),
                                    QString::fromLatin1(kSuperPassword), QStringLiteral("super_admin"), std::nullopt,
                                    std::nullopt, {}});

    // Branch 1 gets products 1 to 24 and branch 2 gets products 1 to 6, so the same six products
    // appear in both and the list holds 30 rows.
    Json rows = stockRows(1, 24, 1);
    for (const Json& r : stockRows(2, 6, 1)) rows.push_back(r);
    setStocks(server, rows);
}

} // namespace

// Replaces the whole stock list for all branches; rows of other branches are not kept.
void setStocks(FakeServer& server, Json rows) { server.state()["stocks"] = std::move(rows); }

// Builds the same rows for the same arguments, with no clock or random source involved. Product
// ids run from firstId to firstId + count - 1, and a count of zero or less gives an empty array.
Json stockRows(qint64 branchId, int count, qint64 firstId) {
    static const char* const names[][2] = {
        {"Rice", "അരി"},       {"Sugar", "പഞ്ചസാര"}, {"Tea", "ചായ"},   {"Salt", "ഉപ്പ്"},
        {"Milk", "പാൽ"},       {"Coconut Oil", "വെളിച്ചെണ്ണ"}, {"Soap", ""}, {"Wheat Flour", "ഗോതമ്പ് പൊടി"},
    };
    // Covers the awkward amounts too: zero, negative and fractional stock.
    static const double quantities[] = {12, 3.5, 0, 48.25, -2, 5, 4.99, 100};
    Json out = Json::array();
    for (int i = 0; i < count; ++i) {
        const qint64 id = firstId + i;
        const auto& name = names[i % 8];
        // The eight names repeat with a number added: i = 7 is "Wheat Flour", i = 8 is "Rice 2"
        // and i = 23 is "Wheat Flour 3".
        const std::string en = std::string(name[0]) + (i >= 8 ? " " + std::to_string(i / 8 + 1) : "");
        Json translations = Json::array({{{"lang", "en"}, {"name", en}}});
        // Soap has an empty Malayalam name, so its row carries only the English entry and
        // exercises the case of a missing translation.
        if (*name[1]) translations.push_back({{"lang", "ml"}, {"name", name[1]}});
        Json row = Json::object();
        row["product_id"] = id;
        row["branch_id"] = branchId;
        row["product_name"] = en;
        row["sku"] = "SKU-" + std::to_string(1000 + id);
        // Eight is even, so a name keeps its category in each round: Rice is always in Essentials,
        // Sugar always in Groceries.
        row["category_name"] = i % 2 ? "Groceries" : "Essentials";
        row["translations"] = translations;
        row["category_translations"] =
            Json::array({{{"lang", "en"}, {"name", i % 2 ? "Groceries" : "Essentials"}},
                         {{"lang", "ml"}, {"name", i % 2 ? "പലചരക്ക്" : "അവശ്യവസ്തുക്കൾ"}}});
        // Shifts the amounts by branch so that equal products can be told apart: the third product
        // has 0 in branch 1 and 1 in branch 2.
        row["stock"] = quantities[i % 8] + branchId - 1;
        // A fixed base plus the id gives later products later stamps, the same on every run.
        row["updated_at"] = qint64(1760000000000) + id;
        out.push_back(row);
    }
    return out;
}

// Gives every shop in the form the routes answer with, but unfiltered and unpaged.
Json shops(FakeServer& server) {
    Json out = Json::array();
    for (const Json& row : shopRows(server)) out.push_back(shopAnswer(server, row));
    return out;
}

// A user without an entry counts as active, so seeded users need no flag. A stored entry must be a
// boolean, or get throws.
bool isActive(FakeServer& server, qint64 userId) {
    const Json& s = statusMap(server);
    auto it = s.find(std::to_string(userId));
    return it == s.end() || it->get<bool>();
}

} // namespace fakepaged

using namespace fakepaged;

MONDREL_FAKE_SERVER_ROUTES(paged) {
    // The handlers run long after this function has returned, so they keep a copy of this pointer,
    // and the server must outlive them.
    FakeServer* srv = &server;
    // The seed is skipped for a server without users, which then starts with no platform
    // administrator, shop rows or stock from here.
    if (!server.users().empty()) seed(server);

    server.addRoute("GET", "/stocks", [srv](const FakeRequest& r) {
        FakeResponse refusal;
        const FakeServer::User* user = caller(*srv, r, &refusal);
        if (!user) return refusal;
        // Starts with the user's own branch; a branch_id in the query overrides it. If neither is
        // given, rows of all branches are served, so the seeded platform administrator sees all
        // 30.
        std::optional<qint64> branch = user->branchId;
        if (r.query.hasQueryItem(QStringLiteral("branch_id"))) {
            bool ok = false;
            branch = r.query.queryItemValue(QStringLiteral("branch_id")).toLongLong(&ok);
            if (!ok) return FakeResponse::failure(422, QStringLiteral("The branch id must be a number."));
        }
        const QString wanted = search(r);
        Json rows = Json::array();
        // Indexing creates a null when "stocks" was never set, and the array check then leads to
        // an empty first page instead of an error.
        const Json& all = srv->state()["stocks"];
        if (all.is_array()) {
            for (const Json& row : all) {
                if (branch && row["branch_id"].get<qint64>() != *branch) continue;
                bool match = wanted.isEmpty() || contains(text(row, "product_name"), wanted) ||
                             contains(text(row, "sku"), wanted);
                // Looks at the translations only when name and SKU did not match, so a search for
                // "അരി" finds Rice although product_name is English.
                if (!match && row["translations"].is_array())
                    for (const Json& t : row["translations"]) match = match || contains(text(t, "name"), wanted);
                if (match) rows.push_back(row);
            }
        }
        return page(r, rows);
    });

    // ---- shops (the platform administrator) ----
    auto superOnly = [srv](const FakeRequest& r, FakeResponse* refusal) -> bool {
        // Two refusals are possible: 401 from caller() when nobody is signed in, and 403 below for
        // any other role.
        const FakeServer::User* user = caller(*srv, r, refusal);
        if (!user) return false;
        if (user->role != QLatin1String("super_admin")) {
            *refusal = FakeResponse::failure(403, QStringLiteral("This action is unauthorized."));
            return false;
        }
        return true;
    };

    server.addRoute("GET", "/shops", [srv, superOnly](const FakeRequest& r) {
        FakeResponse refusal;
        if (!superOnly(r, &refusal)) return refusal;
        const QString wanted = search(r);
        Json rows = Json::array();
        // The search reads the stored rows, and only matches are turned into answers. The owner's
        // name and the address are not searched.
        for (const Json& row : shopRows(*srv)) {
            if (wanted.isEmpty() || contains(text(row, "name"), wanted) || contains(text(row, "email"), wanted) ||
                contains(text(row, "phone"), wanted))
                rows.push_back(shopAnswer(*srv, row));
        }
        return page(r, rows);
    });

    server.addRoute("POST", "/shops", [srv, superOnly](const FakeRequest& r) {
        FakeResponse refusal;
        if (!superOnly(r, &refusal)) return refusal;
        const Json body = r.json();
        if (!body.is_object()) return FakeResponse::failure(422, QStringLiteral("The body must be an object."));
        // The first missing or blank field decides the message, and its underscores become spaces:
        // "admin_name" gives "The admin name field is required."
        for (const char* key : {"name", "admin_name", "admin_email", "admin_password"})
            if (!hasText(body, key))
                return FakeResponse::failure(422, QStringLiteral("The %1 field is required.")
                                                      .arg(QString::fromLatin1(key).replace('_', ' ')));
        if (text(body, "admin_password").size() < 6)
            return FakeResponse::failure(422, QStringLiteral("The admin password must be at least 6 characters."));
        if (emailTaken(*srv, text(body, "admin_email"), -1))
            return FakeResponse::failure(422, QStringLiteral("The admin email has already been taken."));
        // One more than the highest id present: shops 1 and 3 give 4, and an empty list gives 1.
        qint64 id = 1;
        for (const Json& s : shopRows(*srv)) id = std::max(id, s["id"].get<qint64>() + 1);
        // The administrator is created before the row because the row stores the new user's id,
        // while the user already needs the shop id worked out above.
        const qint64 adminId = srv->addUser(FakeServer::User{0, text(body, "admin_name"), text(body, "admin_email").trimmed(),
                                                             text(body, "admin_password"), QStringLiteral("shop_admin"),
                                                             id, std::nullopt, {}});
        Json row = Json::object();
        row["id"] = id;
        row["name"] = body["name"];
        // Optional fields that are absent or not text are stored as null, so shopAnswer() finds
        // every key it reads.
        for (const char* key : {"owner_name", "email", "phone", "address"}) row[key] = optText(body, key);
        row["status"] = 1;
        row["admin_user_id"] = adminId;
        // Keeps the import choices in the state, where a test can read them; an absent choice
        // counts as false.
        row["imports"] = Json{{"units", body.value("import_units", false)},
                              {"categories", body.value("import_categories", false)},
                              {"products", body.value("import_products", false)}};
        row["created_at"] = now();
        row["updated_at"] = now();
        shopRows(*srv).push_back(row);
        return FakeResponse::json(Json{{"status", true}, {"data", shopAnswer(*srv, row)}}, 201);
    });

    server.addRoute("PUT", "/shops/:id", [srv, superOnly](const FakeRequest& r) {
        FakeResponse refusal;
        if (!superOnly(r, &refusal)) return refusal;
        Json* row = shopById(*srv, idParam(r));
        if (!row) return FakeResponse::failure(404, QStringLiteral("Shop not found"));
        const Json body = r.json();
        if (!body.is_object() || !hasText(body, "name"))
            return FakeResponse::failure(422, QStringLiteral("The name field is required."));
        // Leaving the password out is allowed and keeps the old one, but a password that is
        // present must be long enough, so an empty string or null is refused.
        if (body.contains("admin_password") && text(body, "admin_password").size() < 6)
            return FakeResponse::failure(422, QStringLiteral("The admin password must be at least 6 characters."));
        // Without an administrator the id is -1. The email check then makes no exception, and the
        // update of the user below finds nobody and is skipped.
        const qint64 adminId = (*row)["admin_user_id"].is_number() ? (*row)["admin_user_id"].get<qint64>() : -1;
        if (hasText(body, "admin_email") && emailTaken(*srv, text(body, "admin_email"), adminId))
            return FakeResponse::failure(422, QStringLiteral("The admin email has already been taken."));
        (*row)["name"] = body["name"];
        // The shop's own fields are replaced as a whole: leaving out "phone" clears it to null.
        // The administrator's fields below change only when they are sent.
        for (const char* key : {"owner_name", "email", "phone", "address"}) (*row)[key] = optText(body, key);
        (*row)["updated_at"] = now();
        if (const FakeServer::User* admin = srv->userById(adminId)) {
            // Works on a copy and hands it over in one step, since userById gives only a const
            // pointer.
            FakeServer::User changed = *admin;
            if (hasText(body, "admin_name")) changed.name = text(body, "admin_name");
            if (hasText(body, "admin_email")) changed.email = text(body, "admin_email").trimmed();
            if (body.contains("admin_password")) changed.password = text(body, "admin_password");
            srv->updateUser(changed);
        }
        // Built after updateUser, so the answer already carries the administrator's new name and
        // email.
        return FakeResponse::json(Json{{"status", true}, {"data", shopAnswer(*srv, *row)}});
    });

    server.addRoute("DELETE", "/shops/:id", [srv, superOnly](const FakeRequest& r) {
        FakeResponse refusal;
        if (!superOnly(r, &refusal)) return refusal;
        const qint64 id = idParam(r);
        Json& rows = shopRows(*srv);
        // Comparing the sizes before and after the erase tells whether the shop existed, without a
        // separate search.
        const auto before = rows.size();
        rows.erase(std::remove_if(rows.begin(), rows.end(), [id](const Json& s) { return s["id"].get<qint64>() == id; }),
                   rows.end());
        if (rows.size() == before) return FakeResponse::failure(404, QStringLiteral("Shop not found"));
        // The shop's users stay in the user list and are only marked inactive, so their email
        // addresses still count as taken.
        for (const FakeServer::User& u : srv->users())
            if (u.shopId == id) setActive(*srv, u.id, false);
        return FakeResponse::json(Json{{"status", true}, {"message", "Shop deleted"}});
    });

    server.addRoute("PATCH", "/shops/:id/status", [srv, superOnly](const FakeRequest& r) {
        FakeResponse refusal;
        if (!superOnly(r, &refusal)) return refusal;
        // The request has no say in the new value: each call flips 1 to 0 and anything else to 1,
        // so calling twice restores an active shop.
        Json* row = shopById(*srv, idParam(r));
        if (!row) return FakeResponse::failure(404, QStringLiteral("Shop not found"));
        (*row)["status"] = (*row)["status"].get<int>() == 1 ? 0 : 1;
        (*row)["updated_at"] = now();
        return FakeResponse::json(Json{{"status", true}, {"data", shopAnswer(*srv, *row)}});
    });

    // ---- users of the signed-in user's shop ----
    auto manager = [srv](const FakeRequest& r, FakeResponse* refusal) -> const FakeServer::User* {
        const FakeServer::User* user = caller(*srv, r, refusal);
        if (!user) return nullptr;
        // A shop administrator passes by role, anyone else needs the permission. The seeded
        // platform administrator has neither and gets a 403.
        if (user->role != QLatin1String("shop_admin") && !user->permissions.contains(QStringLiteral("users.manage"))) {
            *refusal = FakeResponse::failure(403, QStringLiteral("This action is unauthorized."));
            return nullptr;
        }
        return user;
    };
    // Returns the first failure, or nothing when the body is acceptable. When creating, name,
    // email, password and role are required; on an update a field is checked only if it is
    // present, so a partial body passes.
    auto validate = [srv](const Json& body, qint64 userId, bool creating) -> std::optional<FakeResponse> {
        if (!body.is_object()) return FakeResponse::failure(422, QStringLiteral("The body must be an object."));
        if ((creating || body.contains("name")) && !hasText(body, "name"))
            return FakeResponse::failure(422, QStringLiteral("The name field is required."));
        if ((creating || body.contains("email")) && !text(body, "email").contains('@'))
            return FakeResponse::failure(422, QStringLiteral("The email must be a valid email address."));
        if ((creating || body.contains("password")) && text(body, "password").size() < 6)
            return FakeResponse::failure(422, QStringLiteral("The password must be at least 6 characters."));
        if (creating || body.contains("role")) {
            const QString role = text(body, "role");
            // super_admin is not on the list, so no platform administrator can be made through
            // these routes.
            if (role != QLatin1String("staff") && role != QLatin1String("branch_admin") && role != QLatin1String("shop_admin"))
                return FakeResponse::failure(422, QStringLiteral("The selected role is invalid."));
        }
        // Null is accepted and means no branch; apply() turns it into an empty optional.
        if (body.contains("branch_id") && !body["branch_id"].is_null() && !body["branch_id"].is_number_integer())
            return FakeResponse::failure(422, QStringLiteral("The branch id must be a number."));
        if (body.contains("email") && emailTaken(*srv, text(body, "email"), userId))
            return FakeResponse::failure(422, QStringLiteral("The email has already been taken."));
        return std::nullopt;
    };
    // Takes the user by value and returns the changed copy, so nothing is stored until the caller
    // passes it on. The body must have passed validate() first, because the branch id is read
    // without another check. The status is absent here because it lives in the flag map.
    auto apply = [](FakeServer::User user, const Json& body) {
        if (body.contains("name")) user.name = text(body, "name");
        if (body.contains("email")) user.email = text(body, "email").trimmed();
        if (body.contains("role")) user.role = text(body, "role");
        if (body.contains("branch_id"))
            user.branchId = body["branch_id"].is_null() ? std::nullopt : std::optional<qint64>(body["branch_id"].get<qint64>());
        if (body.contains("password")) user.password = text(body, "password");
        return user;
    };
    // A user of another shop is reported as not found, just like an unknown id. The role test
    // matters for a manager without a shop, because two empty shop ids compare equal.
    auto ownUser = [srv](const FakeServer::User& manager, qint64 id) -> const FakeServer::User* {
        const FakeServer::User* u = srv->userById(id);
        return u && u->shopId == manager.shopId && u->role != QLatin1String("super_admin") ? u : nullptr;
    };

    server.addRoute("GET", "/users", [srv, manager](const FakeRequest& r) {
        FakeResponse refusal;
        const FakeServer::User* me = manager(r, &refusal);
        if (!me) return refusal;
        const QString wanted = search(r);
        Json rows = Json::array();
        for (const FakeServer::User& u : srv->users()) {
            // Applies the same rule as ownUser(), so the list shows exactly the users that can be
            // changed or looked up by id.
            if (u.shopId != me->shopId || u.role == QLatin1String("super_admin")) continue;
            if (wanted.isEmpty() || contains(u.name, wanted) || contains(u.email, wanted)) rows.push_back(userAnswer(*srv, u));
        }
        return page(r, rows);
    });

    server.addRoute("POST", "/users", [srv, manager, validate, apply](const FakeRequest& r) {
        FakeResponse refusal;
        const FakeServer::User* me = manager(r, &refusal);
        if (!me) return refusal;
        const Json body = r.json();
        if (auto invalid = validate(body, -1, true)) return *invalid;
        // The shop is taken from the manager, and a shop_id in the body has no effect.
        FakeServer::User user = apply(FakeServer::User{0, {}, {}, {}, {}, me->shopId, std::nullopt, {}}, body);
        const qint64 id = srv->addUser(user);
        // Without a status the new user is active. Otherwise true and 1 both need a test, since
        // JSON booleans and numbers never compare equal; 0, false or the text "1" give an inactive
        // user.
        setActive(*srv, id, !body.contains("status") || body["status"] == true || body["status"] == 1);
        // Reads the user back by id, because the local copy still has the id 0.
        return FakeResponse::json(Json{{"status", true}, {"data", userAnswer(*srv, *srv->userById(id))}}, 201);
    });

    server.addRoute("PUT", "/users/:id", [srv, manager, validate, apply, ownUser](const FakeRequest& r) {
        FakeResponse refusal;
        const FakeServer::User* me = manager(r, &refusal);
        if (!me) return refusal;
        const FakeServer::User* target = ownUser(*me, idParam(r));
        if (!target) return FakeResponse::failure(404, QStringLiteral("User not found"));
        const Json body = r.json();
        if (auto invalid = validate(body, target->id, false)) return *invalid;
        const FakeServer::User changed = apply(*target, body);
        srv->updateUser(changed);
        // Unlike on creation, a missing status leaves the flag as it was.
        if (body.contains("status")) setActive(*srv, changed.id, body["status"] == true || body["status"] == 1);
        return FakeResponse::json(Json{{"status", true}, {"data", userAnswer(*srv, changed)}});
    });

    server.addRoute("DELETE", "/users/:id", [srv, manager, ownUser](const FakeRequest& r) {
        FakeResponse refusal;
        const FakeServer::User* me = manager(r, &refusal);
        if (!me) return refusal;
        const FakeServer::User* target = ownUser(*me, idParam(r));
        if (!target) return FakeResponse::failure(404, QStringLiteral("User not found"));
        // Keeps managers from removing the account they are signed in with.
        if (target->id == me->id) return FakeResponse::failure(422, QStringLiteral("You cannot delete yourself."));
        // This really removes the user, whereas deleting a shop only marks its users inactive.
        srv->removeUser(target->id);
        return FakeResponse::json(Json{{"status", true}, {"message", "User deleted"}});
    });
}

} // namespace testsupport
