#include "features/sales/sale_kind.h"

#include "core/format/formats.h"
#include "features/account_head/account_head_kind.h"
#include "features/branches/branch_kind.h"
#include "features/customers/customer_kind.h"
#include "features/sales/document_lines.h"

using namespace jsonio;

const data::SyncKindSpec& SaleKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("sales"), QStringLiteral("sales"), QStringLiteral("Sale")};
    return s;
}

const data::NumberingRule& SaleKind::numberingRule() {
    static const data::NumberingRule rule{QStringLiteral("INV-B"), true};
    return rule;
}

Sale SaleKind::toModel(const SaleEntity& e) {
    Sale s;
    s.id = e.serverId;
    s.uuid = e.uuid;
    s.shopId = e.shopId;
    if (auto c = e.customer.target()) s.customer = CustomerKind::toModel(*c);
    if (auto b = e.branch.target()) s.branch = BranchKind::toModel(*b);
    if (auto h = e.accountHead.target()) s.accountHead = AccountHeadKind::toModel(*h);
    s.invoiceNo = e.invoiceNo;
    s.saleDate = QDateTime::fromMSecsSinceEpoch(e.saleDate, Qt::LocalTime);
    s.paidAmount = e.paidAmount;
    s.subtotal = e.subtotal;
    s.discount = e.discount;
    s.tax = e.tax;
    s.total = e.total;
    s.notes = e.notes;
    s.items = data::linesToModel(e);
    s.updatedAt = e.updatedAt;
    s.deleted = e.deleted;
    s.deviceId = e.deviceId;
    return s;
}

void SaleKind::applyLocal(SaleEntity& e, const Sale& s, bool isNew) {
    if (isNew) e.shopId = s.shopId;
    data::linkTo(e.customer, data::findReference<CustomerKind>(s.customer));
    data::linkTo(e.branch, data::findReference<BranchKind>(s.branch));
    data::linkTo(e.accountHead, data::findReference<AccountHeadKind>(s.accountHead));
    e.invoiceNo = s.invoiceNo;
    e.saleDate = s.saleDate.toMSecsSinceEpoch();
    e.paidAmount = s.paidAmount;
    e.subtotal = s.subtotal;
    e.discount = s.discount;
    e.tax = s.tax;
    e.total = s.total;
    e.notes = s.notes;
    data::replaceLines(e, s.items, false);
}

Json SaleKind::pushBody(const SaleEntity& e, const QString& deviceId) {
    Json j = Json::object();
    j["id"] = optToJson(e.serverId ? std::optional<qint64>(*e.serverId) : std::nullopt);
    j["uuid"] = jsonio::toJson(e.uuid);
    j["shop_id"] = optToJson(e.shopId ? std::optional<qint64>(*e.shopId) : std::nullopt);
    j["branch_id"] = data::linkedServerId(e.branch);
    j["customer_id"] = data::linkedServerId(e.customer);
    j["account_head_id"] = data::linkedServerId(e.accountHead);
    j["invoice_no"] = optToJson(e.invoiceNo);
    j["sale_date"] = jsonio::toJson(formats::localIsoMillis(e.saleDate));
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

void SaleKind::applyServer(SaleEntity& e, const Sale& s, bool) {
    e.shopId = s.shopId;
    e.invoiceNo = s.invoiceNo;
    e.saleDate = s.saleDate.toMSecsSinceEpoch();
    e.paidAmount = s.paidAmount;
    e.subtotal = s.subtotal;
    e.discount = s.discount;
    e.tax = s.tax;
    e.total = s.total;
    e.notes = s.notes;
    e.deviceId = s.deviceId && !s.deviceId->isEmpty() ? *s.deviceId : QStringLiteral("server");
    data::linkTo(e.customer, data::adoptReference<CustomerKind>(s.customer));
    data::linkTo(e.branch, data::adoptReference<BranchKind>(s.branch));
    data::linkTo(e.accountHead, data::adoptReference<AccountHeadKind>(s.accountHead));
    data::replaceLines(e, s.items, true);
}

void SaleKind::put(SaleEntity& e) {
    const std::uint64_t before = generation;
    DocumentBoxAccess::put(e);
    Numbers::noted(e, before);
}

void SaleKind::putMany(std::vector<SaleEntity>& records) {
    const std::uint64_t before = generation;
    DocumentBoxAccess::putMany(records);
    Numbers::notedAll(records, before);
}
