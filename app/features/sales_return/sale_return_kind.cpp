#include "features/sales_return/sale_return_kind.h"

#include "core/format/formats.h"
#include "features/account_head/account_head_kind.h"
#include "features/branches/branch_kind.h"
#include "features/customers/customer_kind.h"
#include "features/sales/document_lines.h"
#include "features/sales/sale_kind.h"

using namespace jsonio;

const data::SyncKindSpec& SaleReturnKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("sale-returns"), QStringLiteral("sale_returns"),
                                      QStringLiteral("SaleReturn")};
    return s;
}

SaleReturn SaleReturnKind::toModel(const SaleReturnEntity& e) {
    SaleReturn r;
    r.id = e.serverId;
    r.uuid = e.uuid;
    r.shopId = e.shopId;
    if (auto c = e.customer.target()) r.customer = CustomerKind::toModel(*c);
    if (auto b = e.branch.target()) r.branch = BranchKind::toModel(*b);
    if (auto h = e.accountHead.target()) r.accountHead = AccountHeadKind::toModel(*h);
    if (auto s = e.sale.target()) {
        // The returned sale as a reference: its own fields, without parties or lines.
        Sale sale;
        sale.id = s->serverId;
        sale.uuid = s->uuid;
        sale.shopId = s->shopId;
        sale.invoiceNo = s->invoiceNo;
        sale.saleDate = QDateTime::fromMSecsSinceEpoch(s->saleDate, Qt::LocalTime);
        sale.paidAmount = s->paidAmount;
        sale.subtotal = s->subtotal;
        sale.discount = s->discount;
        sale.tax = s->tax;
        sale.total = s->total;
        sale.notes = s->notes;
        sale.updatedAt = s->updatedAt;
        sale.deleted = s->deleted;
        sale.deviceId = s->deviceId;
        r.sale = std::move(sale);
    }
    r.invoiceNo = e.invoiceNo;
    r.returnDate = QDateTime::fromMSecsSinceEpoch(e.returnDate, Qt::LocalTime);
    r.paidAmount = e.paidAmount;
    r.subtotal = e.subtotal;
    r.discount = e.discount;
    r.tax = e.tax;
    r.total = e.total;
    r.notes = e.notes;
    r.items = data::linesToModel(e);
    r.updatedAt = e.updatedAt;
    r.deleted = e.deleted;
    r.deviceId = e.deviceId;
    return r;
}

void SaleReturnKind::applyLocal(SaleReturnEntity& e, const SaleReturn& r, bool isNew) {
    if (isNew) e.shopId = r.shopId;
    data::linkTo(e.customer, data::findReference<CustomerKind>(r.customer));
    data::linkTo(e.sale, data::findReference<SaleKind>(r.sale));
    data::linkTo(e.branch, data::findReference<BranchKind>(r.branch));
    data::linkTo(e.accountHead, data::findReference<AccountHeadKind>(r.accountHead));
    e.invoiceNo = r.invoiceNo;
    e.returnDate = r.returnDate.toMSecsSinceEpoch();
    e.paidAmount = r.paidAmount;
    e.subtotal = r.subtotal;
    e.discount = r.discount;
    e.tax = r.tax;
    e.total = r.total;
    e.notes = r.notes;
    data::replaceLines(e, r.items, false);
}

Json SaleReturnKind::pushBody(const SaleReturnEntity& e, const QString& deviceId) {
    Json j = Json::object();
    j["id"] = optToJson(e.serverId ? std::optional<qint64>(*e.serverId) : std::nullopt);
    j["uuid"] = jsonio::toJson(e.uuid);
    j["shop_id"] = optToJson(e.shopId ? std::optional<qint64>(*e.shopId) : std::nullopt);
    j["branch_id"] = data::linkedServerId(e.branch);
    j["customer_id"] = data::linkedServerId(e.customer);
    j["account_head_id"] = data::linkedServerId(e.accountHead);
    j["sale_id"] = data::linkedServerId(e.sale);
    j["invoice_no"] = optToJson(e.invoiceNo);
    j["return_date"] = jsonio::toJson(formats::localIsoMillis(e.returnDate));
    j["paid_amount"] = e.paidAmount;
    j["subtotal"] = e.subtotal;
    j["discount"] = e.discount;
    j["tax"] = e.tax;
    j["total"] = e.total;
    j["notes"] = optToJson(e.notes);
    j["items"] = data::pushLines(e);
    j["updated_at"] = e.updatedAt;
    j["deleted"] = false;
    j["device_id"] = jsonio::toJson(deviceId);
    return j;
}

void SaleReturnKind::applyServer(SaleReturnEntity& e, const SaleReturn& r, bool) {
    e.shopId = r.shopId;
    e.invoiceNo = r.invoiceNo;
    e.returnDate = r.returnDate.toMSecsSinceEpoch();
    e.paidAmount = r.paidAmount;
    e.subtotal = r.subtotal;
    e.discount = r.discount;
    e.tax = r.tax;
    e.total = r.total;
    e.notes = r.notes;
    e.deviceId = r.deviceId && !r.deviceId->isEmpty() ? *r.deviceId : QStringLiteral("server");
    data::linkTo(e.customer, data::adoptReference<CustomerKind>(r.customer));
    data::linkTo(e.sale, data::adoptReference<SaleKind>(r.sale));
    data::linkTo(e.branch, data::adoptReference<BranchKind>(r.branch));
    data::linkTo(e.accountHead, data::adoptReference<AccountHeadKind>(r.accountHead));
    data::replaceLines(e, r.items, true);
}

void SaleReturnKind::applyUpsertAnswer(SaleReturnEntity& e, const SaleReturn& answer) {
    if (answer.invoiceNo) e.invoiceNo = answer.invoiceNo;
}

std::vector<SaleReturnEntity> SaleReturnKind::returnsOfSale(const QString& saleUuid) {
    std::vector<SaleReturnEntity> found;
    const std::optional<SaleEntity> sale = SaleKind::findByUuid(saleUuid);
    if (!sale) return found;
    for (SaleReturnEntity& e : box().getAll())
        if (e.sale.targetId() == static_cast<std::uint64_t>(sale->id)) found.push_back(std::move(e));
    return found;
}
