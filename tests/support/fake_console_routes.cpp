/*
 * Answers the language, role and role-permission requests from the fake server's JSON state.
 * Seeding fills that state first, then the routes read it afresh on each request, so a permission
 * list that is posted comes back in the next GET for the same role.
 */
#include "support/fake_console_routes.h"

namespace testsupport {

namespace {

// The order matters: a key's id is its position counted from 1, so "sales.manage", the sixth, gets
// id 6. A key inserted in the middle shifts the later ids and changes what the seeded roles hold.
const char* const kPermissionKeys[] = {
    "products.view",    "categories.manage",       "customers.manage", "suppliers.manage",
    "units.manage",     "sales.manage",            "estimates.manage", "sale_returns.manage",
    "purchases.manage", "purchase_returns.manage", "payments.manage",  "receipts.manage",
    "accountheads.manage", "branches.manage",      "users.manage",     "permissions.manage",
    "reports.sales",    "reports.payment",         "reports.receipt",  "reports.purchase",
    "reports.stock",    "stock.manage",
};

// "sales.manage" -> "Sales Manage"
QString labelOf(const QString& key) {
    // Skipping empty parts guarantees that each word has a first letter to raise.
    // "sale_returns.manage" becomes "Sale Returns Manage".
    QStringList words = QString(key).replace('.', ' ').replace('_', ' ').split(' ', Qt::SkipEmptyParts);
    for (QString& w : words) w[0] = w[0].toUpper();
    return words.join(' ');
}

}  // namespace

void seedConsoleState(FakeServer& server) {
    Json& s = server.state();
    s["languages"] = Json::array({{{"code", "en"}, {"name", "English"}},
                                  {{"code", "ml"}, {"name", "Malayalam"}},
                                  {{"code", "kn"}, {"name", "Kannada"}}});
    s["roles"] = Json::array({{{"id", 1}, {"name", "shop_admin"}},
                              {{"id", 2}, {"name", "branch_admin"}},
                              {{"id", 3}, {"name", "staff"}}});
    Json catalogue = Json::array();
    Json all = Json::array();
    int id = 1;
    for (const char* key : kPermissionKeys) {
        catalogue.push_back({{"id", id}, {"key", key}, {"label", labelOf(QString::fromLatin1(key)).toStdString()}});
        all.push_back(id);
        ++id;
    }
    s["permission_catalogue"] = catalogue;
    // Keyed by the role's id as text, since JSON object keys are strings. Role 1 holds the whole
    // catalogue; role 3 holds 6 and 17, which are "sales.manage" and "reports.sales".
    s["role_assigned"] = {{"1", all}, {"2", Json::array({6, 7, 9, 17, 21})}, {"3", Json::array({6, 17})}};
}

MONDREL_FAKE_SERVER_ROUTES(console) {
    seedConsoleState(server);
    FakeServer* srv = &server;

    server.addRoute("GET", "/languages", [srv](const FakeRequest&) {
        return FakeResponse::json({{"data", srv->state()["languages"]}});
    });

    server.addRoute("GET", "/roles", [srv](const FakeRequest&) {
        return FakeResponse::json({{"data", srv->state()["roles"]}});
    });

    // Compares ids as text, so a path id such as "01" or "abc" matches no role and leads to a 404
    // without any number parsing.
    auto knownRole = [srv](const QString& id) {
        for (const Json& r : srv->state()["roles"]) {
            if (r.contains("id") && r["id"].is_number_integer() && QString::number(r["id"].get<qint64>()) == id)
                return true;
        }
        return false;
    };

    server.addRoute("GET", "/roles/:id/permissions", [srv, knownRole](const FakeRequest& request) {
        const QString id = request.params.value(0);
        if (!knownRole(id)) return FakeResponse::failure(404, QStringLiteral("Role not found"));
        Json& assigned = srv->state()["role_assigned"];
        const std::string key = id.toStdString();
        // A role without an entry gets an empty list. The contains check also keeps a read from
        // adding a null entry, as operator[] would for an absent key.
        return FakeResponse::json(
            {{"data",
              {{"permissions", srv->state()["permission_catalogue"]},
               {"assigned", assigned.contains(key) ? assigned[key] : Json::array()}}}});
    });

    // Replaces the role's whole list instead of merging, so an empty array takes every permission
    // away.
    server.addRoute("POST", "/roles/:id/permissions", [srv, knownRole](const FakeRequest& request) {
        const QString id = request.params.value(0);
        if (!knownRole(id)) return FakeResponse::failure(404, QStringLiteral("Role not found"));
        const Json body = request.json();
        if (!body.is_object() || !body.contains("permissions") || !body["permissions"].is_array())
            return FakeResponse::failure(422, QStringLiteral("permissions must be a list"));
        // All entries are checked before anything is stored, so a refused request leaves the
        // earlier list as it was.
        for (const Json& p : body["permissions"]) {
            if (!p.is_number_integer()) return FakeResponse::failure(422, QStringLiteral("permission ids must be whole numbers"));
        }
        srv->state()["role_assigned"][id.toStdString()] = body["permissions"];
        return FakeResponse::json({{"status", true}, {"message", "Permissions updated"}});
    });
}

}  // namespace testsupport
