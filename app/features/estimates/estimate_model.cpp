#include "features/estimates/estimate_model.h"

#include "core/format/formats.h"
#include "features/sales/document_json.h"

using namespace jsonio;

Estimate Estimate::fromJson(const Json& json) {
    requireObject(json, "estimate");
    Estimate e;
    e.items = docjson::items<EstimateItem, QList<EstimateItem>>(json);
    e.id = optInt(json, "id");
    e.uuid = stringOrEmpty(json, "uuid");
    e.shopId = optInt(json, "shop_id");
    e.customer = docjson::nested<Customer>(json, "customer");
    e.branch = docjson::nested<Branch>(json, "branch");
    e.estimateNo = optString(json, "estimate_no");
    e.estimateDate = docjson::parseDate(member(json, "estimate_date"));
    e.subtotal = docjson::aliasedNumber(json, "sub_total", "subtotal");
    e.discount = lenientNumber(json, "discount");
    e.tax = docjson::aliasedNumber(json, "tax_total", "tax");
    e.total = docjson::aliasedNumber(json, "grand_total", "total");
    e.notes = docjson::aliasedText(json, "notes", "note");
    e.isConverted = trueOrOne(json, "is_converted");
    e.convertedSaleId = optInt(json, "converted_sale_id");
    e.updatedAt = docjson::parseUpdatedAt(member(json, "updated_at"));
    e.deleted = trueOrOne(json, "deleted");
    e.deviceId = optString(json, "device_id");
    return e;
}

Json Estimate::toJson() const {
    Json j = Json::object();
    j["id"] = optToJson(id);
    j["uuid"] = jsonio::toJson(uuid);
    j["shop_id"] = optToJson(shopId);
    j["customer_id"] = docjson::idOf(customer);
    j["branch_id"] = docjson::idOf(branch);
    j["estimate_no"] = optToJson(estimateNo);
    j["estimate_date"] = jsonio::toJson(formats::isoDateTime(estimateDate));
    j["subtotal"] = subtotal;
    j["discount"] = discount;
    j["tax"] = tax;
    j["total"] = total;
    j["notes"] = optToJson(notes);
    Json lines = Json::array();
    for (const EstimateItem& line : items) lines.push_back(line.toJson());
    j["items"] = std::move(lines);
    j["is_converted"] = isConverted;
    j["converted_sale_id"] = optToJson(convertedSaleId);
    j["updated_at"] = updatedAt;
    j["deleted"] = deleted;
    j["device_id"] = optToJson(deviceId);
    return j;
}
