/*
 * Gives purchase returns the server's own number in answers and stores the records a purchase
 * needs. The answer shaper is handed to FakeSyncRoutes during static initialisation, so no caller
 * has to install it. The seeding goes through the FakeSyncRoutes store with fixed uuids, units
 * before products, because each product carries the ids and full records of its two units.
 */
#include "support/fake_purchase_routes.h"

#include "support/fake_sync_routes.h"

#include <QDateTime>

namespace testsupport {

namespace {

// The links are nested first and the number written last, so it replaces the invoice_no the device
// sent. An answer that is not an object, or that has no id, goes out without a new number.
Json nestPurchaseReturn(FakeServer& server, const Json& record) {
    Json out = FakeSyncRoutes::nestLinks(server, record);
    if (!out.is_object()) return out;
    if (auto id = intAt(out, "id")) out["invoice_no"] = purchaseReturnNumber(*id).toStdString();
    return out;
}

// The variable exists for its initialiser, whose call registers the shaper; nothing reads the
// value.
[[maybe_unused]] const bool purchaseReturnsShaped =
    FakeSyncRoutes::setAnswerShaper(QStringLiteral("purchase-returns"), &nestPurchaseReturn);

bool holds(FakeServer& server, const QString& kind, const char* uuid) {
    return !FakeSyncRoutes::find(server, kind, QString::fromLatin1(uuid)).is_null();
}

} // namespace

// Five digits are a minimum, not a limit: 7 gives "PRN-00007", 123456 gives "PRN-123456".
QString purchaseReturnNumber(qint64 id) {
    return QStringLiteral("PRN-") + QString::number(id).rightJustified(5, QLatin1Char('0'));
}

void seedPurchaseMasters(FakeServer& server) {
    // 30 * 86400000 ms is 2592000000, more than a 32-bit int holds, hence the LL.
    const qint64 then = QDateTime::currentMSecsSinceEpoch() - 30 * 86400000LL;
    const auto base = [&](const char* uuid) {
        return Json{{"uuid", uuid}, {"shop_id", 1}, {"updated_at", then}, {"deleted", false}, {"device_id", "server"}};
    };
    // Presence is judged by uuid, here and for the suppliers, units and products below, so a
    // second call leaves records that are already there as they are.
    if (!holds(server, QStringLiteral("branches"), "5b0e8c1e-1f6a-4c7e-8d2a-3b9f00000b01")) {
        Json branch = base("5b0e8c1e-1f6a-4c7e-8d2a-3b9f00000b01");
        branch["id"] = 1;
        branch["name"] = "Main Branch";
        branch["address"] = "12 Market Road";
        branch["phone"] = "9800000001";
        branch["status"] = true;
        FakeSyncRoutes::put(server, QStringLiteral("branches"), branch);
    }
    const struct {
        const char* uuid;
        const char* name;
        const char* phone;
    } suppliers[] = {{"5b0e8c1e-1f6a-4c7e-8d2a-3b9f00000501", "Nandi Distributors", "9845000031"},
                     {"5b0e8c1e-1f6a-4c7e-8d2a-3b9f00000502", "Coastal Agencies", "9845000032"}};
    for (const auto& s : suppliers) {
        if (holds(server, QStringLiteral("suppliers"), s.uuid)) continue;
        Json supplier = base(s.uuid);
        supplier["name"] = s.name;
        supplier["phone"] = s.phone;
        supplier["email"] = nullptr;
        supplier["address"] = nullptr;
        supplier["status"] = true;
        FakeSyncRoutes::put(server, QStringLiteral("suppliers"), supplier);
    }
    // Returns the stored record in both cases, found or just put, because the products below read
    // the unit's id from it.
    const auto unit = [&](const char* uuid, const char* code, const char* name) {
        Json stored = FakeSyncRoutes::find(server, QStringLiteral("units"), QString::fromLatin1(uuid));
        if (!stored.is_null()) return stored;
        Json u = base(uuid);
        u["code"] = code;
        u["name"] = name;
        u["status"] = true;
        return FakeSyncRoutes::put(server, QStringLiteral("units"), u);
    };
    const Json piece = unit("5b0e8c1e-1f6a-4c7e-8d2a-3b9f00000a01", "pcs", "Piece");
    const Json box = unit("5b0e8c1e-1f6a-4c7e-8d2a-3b9f00000a02", "box", "Box");
    const struct {
        const char* uuid;
        const char* name;
        double purchase;
        double sale;
        double boxPurchase;
    } products[] = {{"5b0e8c1e-1f6a-4c7e-8d2a-3b9f00000c01", "Basmati Rice 1kg", 82, 95, 950},
                    {"5b0e8c1e-1f6a-4c7e-8d2a-3b9f00000c02", "Sunflower Oil 1L", 128, 145, 1500},
                    {"5b0e8c1e-1f6a-4c7e-8d2a-3b9f00000c03", "Tea Powder 250g", 96, 110, 1100}};
    for (const auto& p : products) {
        if (holds(server, QStringLiteral("products"), p.uuid)) continue;
        Json product = base(p.uuid);
        product["sku"] = nullptr;
        product["barcode"] = nullptr;
        product["purchase_price"] = p.purchase;
        product["sale_price"] = p.sale;
        product["tax_percent"] = 0;
        product["status"] = true;
        product["category_id"] = nullptr;
        product["unit_id"] = piece["id"];
        product["unit"] = piece; // the server nests the base unit, as the counter's seed does
        product["translations"] = Json{{"en", Json{{"name", p.name}}}};
        // A box sells at twelve times the piece price but has its own purchase price: the rice
        // sells at 95 * 12 = 1140 and is bought at 950, not 82 * 12 = 984.
        product["multi_units"] = Json::array(
            {Json{{"unit_id", box["id"]}, {"unit", box}, {"conversion_factor", 12}, {"sale_price", p.sale * 12}, {"purchase_price", p.boxPurchase}}});
        FakeSyncRoutes::put(server, QStringLiteral("products"), product);
    }
}

} // namespace testsupport
