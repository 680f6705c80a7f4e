#include "features/sales_return/sale_return_model.h"

#include "core/format/formats.h"
#include "features/sales/document_json.h"

using namespace jsonio;

SaleReturn SaleReturn::fromJson(const Json& json) {
    requireObject(json, "sale return");
    SaleReturn r;
    r.items = docjson::items<SaleReturnItem, QList<SaleReturnItem>>(json);
    r.id = optInt(json, "id");
    r.uuid = stringOrEmpty(json, "uuid");
    r.shopId = optInt(json, "shop_id");
    r.customer = docjson::nested<Customer>(json, "customer");
    r.sale = docjson::nested<Sale>(json, "sale");
    r.branch = docjson::nested<Branch>(json, "branch");
    r.accountHead = docjson::nested<AccountHead>(json, "account_head");
    r.invoiceNo = optString(json, "invoice_no");
    r.returnDate = docjson::parseDate(member(json, "return_date"));
    r.paidAmount = lenientNumber(json, "paid_amount");
    r.subtotal = docjson::aliasedNumber(json, "sub_total", "subtotal");
    r.discount = lenientNumber(json, "discount");
    r.tax = docjson::aliasedNumber(json, "tax_total", "tax");
    r.total = docjson::aliasedNumber(json, "grand_total", "total");
    r.notes = docjson::aliasedText(json, "notes", "note");
    r.updatedAt = docjson::parseUpdatedAt(member(json, "updated_at"));
    r.deleted = trueOrOne(json, "deleted");
    r.deviceId = optString(json, "device_id");
    return r;
}

Json SaleReturn::toJson() const {
    Json j = Json::object();
    j["id"] = optToJson(id);
    j["uuid"] = jsonio::toJson(uuid);
    j["shop_id"] = optToJson(shopId);
    j["customer_id"] = docjson::idOf(customer);
    j["branch_id"] = docjson::idOf(branch);
    j["account_head_id"] = docjson::idOf(accountHead);
    j["sale_id"] = docjson::idOf(sale);
    j["invoice_no"] = optToJson(invoiceNo);
    j["return_date"] = jsonio::toJson(formats::isoDateTime(returnDate));
    j["paid_amount"] = paidAmount;
    j["subtotal"] = subtotal;
    j["discount"] = discount;
    j["tax"] = tax;
    j["total"] = total;
    j["notes"] = optToJson(notes);
    Json lines = Json::array();
    for (const SaleReturnItem& line : items) lines.push_back(line.toJson());
    j["items"] = std::move(lines);
    j["updated_at"] = updatedAt;
    j["deleted"] = deleted;
    j["device_id"] = optToJson(deviceId);
    return j;
}
