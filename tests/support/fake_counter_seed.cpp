/*
 * Fills a fake server with one small, consistent catalogue by writing rows into its sync tables
 * through FakeSyncRoutes::put. Units and categories go in first, because put hands back a row with
 * an id, and the products need that id as well as a full copy of the row. Staff users get their
 * extra permission before that, independently of the rows.
 */
#include "support/fake_counter_seed.h"

#include "support/fake_server.h"
#include "support/fake_sync_routes.h"

#include <QDateTime>

namespace testsupport {

using Json = nlohmann::ordered_json;

void seedCounterCatalogue(FakeServer& server) {
    // Seven days back, in milliseconds: 7 * 86,400,000 = 604,800,000. Units and categories all
    // carry exactly this stamp.
    const qint64 at = QDateTime::currentMSecsSinceEpoch() - 7 * 86400000LL;
    // The staff user may also write estimates (the branch comes from the other seeds).
    for (FakeServer::User user : server.users()) {
        if (user.role != QStringLiteral("staff")) continue;
        // The check keeps the permission from being listed twice for a user who already has it.
        if (!user.permissions.contains(QStringLiteral("estimates.manage"))) user.permissions << QStringLiteral("estimates.manage");
        server.updateUser(user);
    }
    // The returned row is kept because its id is read below; the row passed in has none.
    const auto unit = [&](const char* uuid, const char* name, const char* code) {
        return FakeSyncRoutes::put(server, QStringLiteral("units"),
                                   Json{{"uuid", uuid}, {"shop_id", 1}, {"name", name}, {"code", code}, {"status", true},
                                        {"updated_at", at}, {"deleted", false}, {"device_id", "server"}});
    };
    const Json piece = unit("7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a3101", "Piece", "PC");
    const Json kilo = unit("7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a3102", "Kilogram", "KG");
    const Json bag = unit("7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a3103", "Bag", "BAG");
    const auto category = [&](const char* uuid, const char* en, const char* ml) {
        return FakeSyncRoutes::put(server, QStringLiteral("categories"),
                                   Json{{"uuid", uuid}, {"shop_id", 1}, {"status", true},
                                        {"translations", {{"en", {{"name", en}}}, {"ml", {{"name", ml}}}}},
                                        {"updated_at", at}, {"deleted", false}, {"device_id", "server"}});
    };
    const Json grocery = category("7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a3201", "Grocery", "പലചരക്ക്");
    const Json snacks = category("7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a3202", "Snacks", "ലഘുഭക്ഷണം");
    // unit and category point at the locals above, and the unit pointer is compared later to
    // recognise a kilogram item.
    struct Item {
        const char* uuid;
        const char* en;
        const char* ml;
        double price;
        const Json* unit;
        const Json* category;
    };
    const Item items[] = {
        {"7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a3301", "Rice", "അരി", 50, &kilo, &grocery},
        {"7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a3302", "Sugar", "പഞ്ചസാര", 42, &kilo, &grocery},
        {"7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a3303", "Tea Powder", "ചായപ്പൊടി", 120, &piece, &grocery},
        {"7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a3304", "Banana Chips", "ഏത്തക്ക ഉപ്പേരി", 35.5, &piece, &snacks},
        {"7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a3305", "Murukku", "മുറുക്ക്", 25, &piece, &snacks},
    };
    // Gives each product its own rising stamp, from at + 1 for Rice to at + 5 for Murukku. The
    // purchase price is 80% of the sale price, so Rice at 50 costs 40.
    qint64 step = 0;
    for (const Item& item : items) {
        Json product{{"uuid", item.uuid},
                     {"shop_id", 1},
                     {"sale_price", item.price},
                     {"purchase_price", item.price * 0.8},
                     {"tax_percent", 0},
                     {"status", true},
                     {"unit_id", (*item.unit)["id"]},
                     {"unit", *item.unit},
                     {"category_id", (*item.category)["id"]},
                     {"category", *item.category},
                     {"translations", {{"en", {{"name", item.en}}}, {"ml", {{"name", item.ml}}}}},
                     {"updated_at", at + ++step},
                     {"deleted", false},
                     {"device_id", "server"}};
        // Rice also sells by the bag of 25 kg.
        if (item.unit == &kilo && item.price == 50)
            product["multi_units"] = Json::array(
                {Json{{"unit_id", bag["id"]}, {"unit", bag}, {"conversion_factor", 25}, {"sale_price", 1200}, {"purchase_price", nullptr}}});
        // Only Rice arrives here with multi_units: Sugar is also sold by the kilogram but costs
        // 42. A bag at 1200 undercuts 25 single kilograms, which come to 1250.
        FakeSyncRoutes::put(server, QStringLiteral("products"), product);
    }
}

} // namespace testsupport
