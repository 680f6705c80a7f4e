/*
 * Converts one document line between JSON and DocumentLine. The two directions are not mirror
 * images: the reader takes a nested product and unit, while the writer names both by id alone, so
 * a line written and read back loses its product details.
 */
#include "features/sales/document_line.h"

#include "features/sales/document_json.h"

using namespace jsonio;

DocumentLine DocumentLine::fromJson(const Json& json, const LineKeys& keys) {
    requireObject(json, "line");
    DocumentLine l;
    l.product = docjson::nested<Product>(json, "product");
    l.id = optInt(json, "id");
    l.unitId = optInt(json, "unit_id");
    if (const Json* unit = member(json, "unit")) {
        const Json& nested = requireObject(*unit, "unit");
        l.unitName = optString(nested, "name");
        // An empty uuid is kept as none, so a line has either a usable uuid or no value.
        if (const std::optional<QString> uuid = optString(nested, "uuid"); uuid && !uuid->isEmpty()) l.unitUuid = uuid;
    }
    l.conversionFactor = lenientNumber(json, "conversion_factor");
    l.quantity = keys.quantityAlias ? docjson::aliasedNumber(json, keys.quantity, keys.quantityAlias)
                                    : lenientNumber(json, keys.quantity);
    l.price = lenientNumber(json, "price");
    l.taxPercent = lenientNumber(json, "tax_percent");
    l.taxAmount = lenientNumber(json, "tax_amount");
    l.discount = lenientNumber(json, "discount");
    l.total = lenientNumber(json, "total");
    return l;
}

Json DocumentLine::toJson(const LineKeys& keys) const {
    Json j = Json::object();
    j["product_id"] = docjson::idOf(product);
    j["unit_id"] = optToJson(unitId);
    j["conversion_factor"] = conversionFactor;
    j[keys.quantity] = quantity;
    // Amounts of money go through money::json; the quantity, conversion factor and tax percent are
    // written as they are.
    j["price"] = money::json(price);
    j["tax_percent"] = taxPercent;
    j["tax_amount"] = money::json(taxAmount);
    j["discount"] = money::json(discount);
    j["total"] = money::json(total);
    return j;
}
