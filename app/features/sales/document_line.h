#pragma once
// One line of a customer or supplier document (sale, sale return, estimate, purchase,
// purchase return): the same fields, the same reader and the same JSON writer for every kind;
// only the quantity's key differs between kinds.
#include "core/format/money.h"
#include "features/products/product_model.h"

#include <QList>
#include <optional>

// The JSON key of a line's quantity, and the key read when the first is absent or null (none:
// the first alone is read).
struct LineKeys {
    const char* quantity = "quantity";
    const char* quantityAlias = nullptr;
};

// Customer documents and purchase returns: "quantity", else "qty".
inline constexpr LineKeys kSaleLineKeys{"quantity", "qty"};
// Purchases: "qty" alone.
inline constexpr LineKeys kPurchaseLineKeys{"qty", nullptr};

struct DocumentLine {
    std::optional<qint64> id; // the local record's id from the store, the server's line id from JSON
    std::optional<Product> product;
    std::optional<qint64> unitId; // the server id of the unit of sale
    std::optional<QString> unitName;
    // The unit's uuid: a unit made here has no server id until it is synchronised, and the
    // push sends the one it has by then. Not written to JSON (the server names units by id).
    std::optional<QString> unitUuid;
    double conversionFactor = 0;
    double quantity = 0;
    double price = 0;
    double taxPercent = 0;
    double taxAmount = 0;
    double discount = 0; // an amount of money
    double total = 0;

    // "product" nested, "id" and "unit_id" integers, the unit name and uuid from the nested
    // "unit" object's "name" and "uuid", "quantity" else "qty"; numbers read leniently.
    static DocumentLine fromJson(const jsonio::Json& json) { return fromJson(json, kSaleLineKeys); }
    static DocumentLine fromJson(const jsonio::Json& json, const LineKeys& keys);
    // "product_id", "unit_id", "conversion_factor", "quantity", "price", "tax_percent",
    // "tax_amount", "discount", "total" (amounts rounded to paise): the line's own id and unit
    // name are not written.
    jsonio::Json toJson() const { return toJson(kSaleLineKeys); }
    jsonio::Json toJson(const LineKeys& keys) const;

    bool operator==(const DocumentLine&) const = default;
};

using SaleItem = DocumentLine;

// The line object of a pushed document, written from a stored line record: "unit_id" first
// (`unitId`, the server id its unit has now), then "product_id" (the linked product's server
// id), the amounts (rounded to paise). Every document kind's push uses it.
template <class LineEntity>
jsonio::Json pushLineJson(const LineEntity& line, std::optional<qint64> unitId, const LineKeys& keys = kSaleLineKeys) {
    jsonio::Json j = jsonio::Json::object();
    j["unit_id"] = jsonio::optToJson(unitId);
    const auto product = line.product.target();
    j["product_id"] = jsonio::optToJson(product ? std::optional<qint64>(product->serverId) : std::nullopt);
    j["conversion_factor"] = line.conversionFactor;
    j[keys.quantity] = line.quantity;
    j["price"] = money::json(line.price);
    j["tax_percent"] = line.taxPercent;
    j["tax_amount"] = money::json(line.taxAmount);
    j["discount"] = money::json(line.discount);
    j["total"] = money::json(line.total);
    return j;
}
