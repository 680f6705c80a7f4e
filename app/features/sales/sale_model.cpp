#include "features/sales/sale_model.h"

#include "core/format/formats.h"
#include "features/sales/document_json.h"

using namespace jsonio;

Sale Sale::fromJson(const Json& json) {
    requireObject(json, "sale");
    Sale s;
    s.items = docjson::items<SaleItem, QList<SaleItem>>(json);
    s.id = optInt(json, "id");
    s.uuid = stringOrEmpty(json, "uuid");
    s.shopId = optInt(json, "shop_id");
    s.customer = docjson::nested<Customer>(json, "customer");
    s.branch = docjson::nested<Branch>(json, "branch");
    s.accountHead = docjson::nested<AccountHead>(json, "account_head");
    s.invoiceNo = optString(json, "invoice_no");
    s.saleDate = docjson::parseDate(member(json, "sale_date"));
    s.paidAmount = lenientNumber(json, "paid_amount");
    s.subtotal = docjson::aliasedNumber(json, "sub_total", "subtotal");
    s.discount = lenientNumber(json, "discount");
    s.tax = docjson::aliasedNumber(json, "tax_total", "tax");
    s.total = docjson::aliasedNumber(json, "grand_total", "total");
    s.notes = docjson::aliasedText(json, "notes", "note");
    s.updatedAt = docjson::parseUpdatedAt(member(json, "updated_at"));
    s.deleted = trueOrOne(json, "deleted");
    s.deviceId = optString(json, "device_id");
    return s;
}

Json Sale::toJson() const {
    Json j = Json::object();
    j["id"] = optToJson(id);
    j["uuid"] = jsonio::toJson(uuid);
    j["shop_id"] = optToJson(shopId);
    j["customer_id"] = docjson::idOf(customer);
    j["branch_id"] = docjson::idOf(branch);
    j["account_head_id"] = docjson::idOf(accountHead);
    j["invoice_no"] = optToJson(invoiceNo);
    j["sale_date"] = jsonio::toJson(formats::isoDateTime(saleDate));
    j["paid_amount"] = paidAmount;
    j["subtotal"] = subtotal;
    j["discount"] = discount;
    j["tax"] = tax;
    j["total"] = total;
    j["notes"] = optToJson(notes);
    Json lines = Json::array();
    for (const SaleItem& line : items) lines.push_back(line.toJson());
    j["items"] = std::move(lines);
    j["updated_at"] = updatedAt;
    j["deleted"] = deleted;
    j["device_id"] = optToJson(deviceId);
    return j;
}
