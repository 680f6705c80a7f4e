/*
 * Stores one customer and three linked documents, a sale, a return against it and an estimate,
 * built from the products already on the server. Products must therefore be seeded first; the
 * branch and account head are looked up and may be missing. Each put hands back the stored record,
 * and its id is what the next document refers to. Every document nests full copies of its
 * customer, branch and products beside their ids.
 */
#include "support/fake_sale_seed.h"

#include "support/fake_server.h"
#include "support/fake_sync_routes.h"

#include <QDateTime>

namespace testsupport {

using Json = nlohmann::ordered_json;

namespace {

// The stored record of `kind` with this name (or the first one when none has it); null when
// the kind holds nothing.
Json named(FakeServer& server, const QString& kind, const char* name) {
    const Json all = FakeSyncRoutes::all(server, kind);
    for (const Json& record : all)
        if (record.value("name", std::string()) == name) return record;
    // Falling back to the first record lets the documents point at a real branch or head even when
    // it has another name.
    return all.empty() ? Json(nullptr) : all.front();
}

// A missing record gives a null id, so a document still carries the key when there is no branch or
// head.
Json idOf(const Json& record) { return record.is_object() ? record["id"] : Json(nullptr); }

// A line of `product` in its own unit, with a discount on every fourth line.
Json line(const Json& product, double quantity, int n) {
    // The product must hold "id", "unit_id" and "unit", since they are read from a const object,
    // which cannot add a missing key. Counting n from 0, the discount falls on n = 3, 7, 11 and so
    // on: one piece at 95 with n = 3 comes to 95 - 5 = 90.
    const double price = product.value("sale_price", 0.0);
    const double discount = n % 4 == 3 ? 5.0 : 0.0;
    return Json{{"product_id", product["id"]},   {"product", product},       {"unit_id", product["unit_id"]},
                {"unit", product["unit"]},       {"conversion_factor", 1},   {"quantity", quantity},
                {"price", price},                {"tax_percent", 0},         {"tax_amount", 0},
                {"discount", discount},          {"total", quantity * price - discount}};
}

} // namespace

void seedSaleDocuments(FakeServer& server) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // day(3, 11) is 11:15 three days ago; the hour enters the format as two digits that the date
    // formatting copies through.
    const auto day = [](int daysAgo, int hour) {
        return QDateTime::currentDateTime()
            .addDays(-daysAgo)
            .toString(QStringLiteral("yyyy-MM-ddT%1:15:00.000").arg(hour, 2, 10, QLatin1Char('0')))
            .toStdString();
    };
    const Json products = FakeSyncRoutes::all(server, QStringLiteral("products"));
    // Nothing at all is stored without products, which also keeps the modulo by products.size()
    // below from dividing by zero.
    if (products.empty()) return;
    const Json branch = named(server, QStringLiteral("branches"), "Main Branch");
    const Json head = named(server, QStringLiteral("account-heads"), "Cash");
    const Json customer = FakeSyncRoutes::put(server, QStringLiteral("customers"),
                                              Json{{"uuid", "7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a4001"},
                                                   {"shop_id", 1},
                                                   {"name", "ಶ್ರೀ ಕೃಷ್ಣ ಸ್ಟೋರ್ಸ್"},
                                                   {"phone", "9845000033"},
                                                   {"email", nullptr},
                                                   {"updated_at", now - 20 * 86400000LL},
                                                   {"deleted", false},
                                                   {"device_id", "server"}});
    // Without a branch the numbers read "INV-B0-00001"; with branch 1 they read "INV-B1-00001".
    const std::string branchNo = branch.is_object() ? std::to_string(branch["id"].get<qint64>()) : "0";

    // The sale: 36 lines over the catalogue, more than one A4 page holds.
    Json saleLines = Json::array();
    double subtotal = 0;
    // Products repeat in turn and the quantities run 1, 2, 3, so a small catalogue still fills all
    // 36 lines. Nine of them carry the line discount, 45 in all.
    for (int n = 0; n < 36; ++n) {
        Json l = line(products[std::size_t(n) % products.size()], 1 + n % 3, n);
        // The total has to be read before the line is moved into the array.
        subtotal += l["total"].get<double>();
        saleLines.push_back(std::move(l));
    }
    // Comes off the whole sale, on top of the line discounts that subtotal already leaves out. The
    // paid amount equals the total, so nothing stays open on the sale.
    const double saleDiscount = 10;
    const Json sale = FakeSyncRoutes::put(
        server, QStringLiteral("sales"),
        Json{{"uuid", "7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a4101"}, {"shop_id", 1},
             {"customer_id", idOf(customer)}, {"customer", customer},
             {"branch_id", idOf(branch)}, {"branch", branch},
             {"account_head_id", idOf(head)}, {"account_head", head},
             {"invoice_no", "INV-B" + branchNo + "-00001"}, {"sale_date", day(3, 11)},
             {"paid_amount", subtotal - saleDiscount}, {"subtotal", subtotal}, {"discount", saleDiscount},
             {"tax", 0}, {"total", subtotal - saleDiscount}, {"notes", nullptr}, {"items", saleLines},
             {"updated_at", now - 3 * 86400000LL}, {"deleted", false}, {"device_id", "server"}});

    // The return: two of the sale's lines brought back, under a number typed at the counter.
    Json returnLines = Json::array({line(products[1 % products.size()], 1, 0), line(products[0], 1, 0)});
    // Both lines are made with n = 0 and so have no discount; the sum is simply the two prices,
    // for example 145 + 95 = 240. With a single product in the catalogue both lines name that one.
    const double returned = returnLines[0]["total"].get<double>() + returnLines[1]["total"].get<double>();
    // The nested sale goes without its lines; otherwise the return would repeat all 36 of them
    // with their products.
    Json saleRef = sale;
    saleRef.erase("items");
    // Dated two days ago, one day after the sale, and its update time follows in the same way.
    FakeSyncRoutes::put(server, QStringLiteral("sale-returns"),
                        Json{{"uuid", "7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a4201"}, {"shop_id", 1},
                             {"customer_id", idOf(customer)}, {"customer", customer},
                             {"branch_id", idOf(branch)}, {"branch", branch},
                             {"account_head_id", idOf(head)}, {"account_head", head},
                             {"sale_id", sale["id"]}, {"sale", saleRef},
                             {"invoice_no", "SR-1/24"}, {"return_date", day(2, 16)},
                             {"paid_amount", returned}, {"subtotal", returned}, {"discount", 0}, {"tax", 0},
                             {"total", returned}, {"notes", nullptr}, {"items", returnLines},
                             {"updated_at", now - 2 * 86400000LL}, {"deleted", false}, {"device_id", "server"}});

    // The estimate: three lines.
    Json estimateLines = Json::array();
    double estimated = 0;
    // Starts at the third product and wraps round in a smaller catalogue. n stays below 3, so no
    // line gets the discount.
    for (int n = 0; n < 3; ++n) {
        Json l = line(products[std::size_t(n + 2) % products.size()], 2, n);
        estimated += l["total"].get<double>();
        estimateLines.push_back(std::move(l));
    }
    FakeSyncRoutes::put(server, QStringLiteral("estimates"),
                        Json{{"uuid", "7d1c2a52-5a52-4f0e-9b7c-0c1e5f0a4301"}, {"shop_id", 1},
                             {"customer_id", idOf(customer)}, {"customer", customer},
                             {"branch_id", idOf(branch)}, {"branch", branch},
                             {"estimate_no", "EST-B" + branchNo + "-00001"}, {"estimate_date", day(1, 10)},
                             {"subtotal", estimated}, {"discount", 0}, {"tax", 0}, {"total", estimated},
                             {"notes", nullptr}, {"items", estimateLines},
                             {"updated_at", now - 1 * 86400000LL}, {"deleted", false}, {"device_id", "server"}});
}

} // namespace testsupport
