#include "features/estimates/estimate_kind.h"

#include "core/format/formats.h"
#include "features/branches/branch_kind.h"
#include "features/customers/customer_kind.h"
#include "features/sales/document_lines.h"

using namespace jsonio;

const data::SyncKindSpec& EstimateKind::spec() {
    static const data::SyncKindSpec s{QStringLiteral("estimates"), QStringLiteral("estimates"),
                                      QStringLiteral("Estimate")};
    return s;
}

const data::NumberingRule& EstimateKind::numberingRule() {
    static const data::NumberingRule rule{QStringLiteral("EST-B"), false};
    return rule;
}

Estimate EstimateKind::toModel(const EstimateEntity& e) {
    Estimate m;
    m.id = e.serverId;
    m.uuid = e.uuid;
    m.shopId = e.shopId;
    if (auto c = e.customer.target()) m.customer = CustomerKind::toModel(*c);
    if (auto b = e.branch.target()) m.branch = BranchKind::toModel(*b);
    m.estimateNo = e.estimateNo;
    m.estimateDate = QDateTime::fromMSecsSinceEpoch(e.estimateDate, Qt::LocalTime);
    m.subtotal = e.subtotal;
    m.discount = e.discount;
    m.tax = e.tax;
    m.total = e.total;
    m.notes = e.notes;
    m.items = data::linesToModel(e);
    m.isConverted = e.isConverted;
    m.convertedSaleId = e.convertedSaleId;
    m.updatedAt = e.updatedAt;
    m.deleted = e.deleted;
    m.deviceId = e.deviceId;
    return m;
}

void EstimateKind::applyLocal(EstimateEntity& e, const Estimate& m, bool isNew) {
    if (isNew) e.shopId = m.shopId;
    data::linkTo(e.customer, data::findReference<CustomerKind>(m.customer));
    data::linkTo(e.branch, data::findReference<BranchKind>(m.branch));
    e.estimateNo = m.estimateNo;
    e.estimateDate = m.estimateDate.toMSecsSinceEpoch();
    e.subtotal = m.subtotal;
    e.discount = m.discount;
    e.tax = m.tax;
    e.total = m.total;
    e.notes = m.notes;
    e.isConverted = m.isConverted;
    e.convertedSaleId = m.convertedSaleId;
    data::replaceLines(e, m.items, false);
}

Json EstimateKind::pushBody(const EstimateEntity& e, const QString& deviceId) {
    Json j = Json::object();
    j["id"] = optToJson(e.serverId ? std::optional<qint64>(*e.serverId) : std::nullopt);
    j["uuid"] = jsonio::toJson(e.uuid);
    j["shop_id"] = optToJson(e.shopId ? std::optional<qint64>(*e.shopId) : std::nullopt);
    j["branch_id"] = data::linkedServerId(e.branch);
    j["customer_id"] = data::linkedServerId(e.customer);
    j["estimate_no"] = optToJson(e.estimateNo);
    j["estimate_date"] = jsonio::toJson(formats::localIsoMillis(e.estimateDate));
    j["subtotal"] = e.subtotal;
    j["discount"] = e.discount;
    j["tax"] = e.tax;
    j["total"] = e.total;
    j["notes"] = optToJson(e.notes);
    j["is_converted"] = e.isConverted;
    j["converted_sale_id"] = optToJson(e.convertedSaleId ? std::optional<qint64>(*e.convertedSaleId) : std::nullopt);
    j["items"] = data::pushLines(e);
    j["updated_at"] = e.updatedAt;
    j["deleted"] = false;
    j["device_id"] = jsonio::toJson(deviceId);
    return j;
}

void EstimateKind::applyServer(EstimateEntity& e, const Estimate& m, bool) {
    e.shopId = m.shopId;
    e.estimateNo = m.estimateNo;
    e.estimateDate = m.estimateDate.toMSecsSinceEpoch();
    e.subtotal = m.subtotal;
    e.discount = m.discount;
    e.tax = m.tax;
    e.total = m.total;
    e.notes = m.notes;
    e.isConverted = m.isConverted;
    e.convertedSaleId = m.convertedSaleId;
    e.deviceId = m.deviceId && !m.deviceId->isEmpty() ? *m.deviceId : QStringLiteral("server");
    data::linkTo(e.customer, data::adoptReference<CustomerKind>(m.customer));
    data::linkTo(e.branch, data::adoptReference<BranchKind>(m.branch));
    data::replaceLines(e, m.items, true);
}

void EstimateKind::put(EstimateEntity& e) {
    const std::uint64_t before = generation;
    DocumentBoxAccess::put(e);
    Numbers::noted(e, before);
}

void EstimateKind::putMany(std::vector<EstimateEntity>& records) {
    const std::uint64_t before = generation;
    DocumentBoxAccess::putMany(records);
    Numbers::notedAll(records, before);
}
