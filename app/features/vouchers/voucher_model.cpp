/*
 * Reads a voucher from the server's JSON and writes it back. Ids, texts and embedded parties are
 * read strictly and throw on a wrong type, while the date and update time fall back to the current
 * time. Date strings go through parseDate, which decides between local time and UTC, and isoText
 * keeps that choice when writing.
 */
#include "features/vouchers/voucher_model.h"

#include "core/format/formats.h"
#include "core/format/money.h"

#include <QRegularExpression>

using namespace jsonio;

namespace voucherjson {

QDateTime parseDate(const Json* value) {
    if (!value || !value->is_string()) return QDateTime::currentDateTime();
    const QString text = fromJsonString(*value).trimmed();
    const std::optional<qint64> ms = parseIsoMillis(text);
    if (!ms) return QDateTime::currentDateTime();
    // A zone can only follow the date: "Z" or an offset at the end of what comes after it.
    static const QRegularExpression zone(QStringLiteral("(?:[Zz]|[+-]\\d{2}(?::?\\d{2})?)$"));
    // Skips the ten characters of the date itself. Without that, the "-17" ending "2024-05-17"
    // would match as an offset and the plain date would be taken as zoned.
    const bool zoned = zone.match(text.mid(10)).hasMatch();
    // The instant is the same either way; only the time specification differs, and with it whether
    // isoText writes a "Z".
    return zoned ? QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC) : QDateTime::fromMSecsSinceEpoch(*ms);
}

qint64 parseUpdatedAt(const Json* value) {
    if (value && value->is_number_integer()) return value->get<qint64>();
    if (value && value->is_string()) {
        if (auto ms = parseIsoMillis(fromJsonString(*value))) return *ms;
    }
    return QDateTime::currentMSecsSinceEpoch();
}

QString isoText(const QDateTime& date) { return formats::isoDateTime(date); }

} // namespace voucherjson

namespace {

template <class Party>
std::optional<Party> embedded(const Json& json, const char* key) {
    const Json* v = member(json, key);
    if (!v) return std::nullopt;
    // Has to throw, since the reader below expects an object.
    if (!v->is_object()) fail(key, "an object", v);
    return Party::fromJson(*v);
}

} // namespace

template <class T>
MoneyVoucher<T> MoneyVoucher<T>::fromJson(const Json& json) {
    requireObject(json, T::pathName);
    MoneyVoucher v;
    v.id = optInt(json, "id");
    v.uuid = stringOrEmpty(json, "uuid");
    // A missing shop becomes 0, not none, so a voucher read here always has a shopId and toJson
    // writes 0 for it.
    v.shopId = optInt(json, "shop_id").value_or(0);
    v.accountHeadId = optInt(json, "account_head_id");
    v.supplierId = optInt(json, "supplier_id");
    v.customerId = optInt(json, "customer_id");
    v.accountHead = embedded<AccountHead>(json, "account_head");
    v.customer = embedded<Customer>(json, "customer");
    v.supplier = embedded<Supplier>(json, "supplier");
    v.amount = lenientNumber(json, "amount");
    v.date = voucherjson::parseDate(member(json, "date"));
    v.note = optString(json, "note");
    v.updatedAt = voucherjson::parseUpdatedAt(member(json, "updated_at"));
    v.deleted = trueOrOne(json, "deleted");
    v.deviceId = optString(json, "device_id");
    return v;
}

template <class T>
Json MoneyVoucher<T>::toJson() const {
    Json j = Json::object();
    j["id"] = optToJson(id);
    j["uuid"] = jsonio::toJson(uuid);
    j["shop_id"] = optToJson(shopId);
    // Taken from the scalar id, not from the embedded head, so the two may disagree;
    // VoucherKind::pushBody uses the links instead.
    j["account_head_id"] = optToJson(accountHeadId);
    j["supplier_id"] = optToJson(supplierId);
    j["customer_id"] = optToJson(customerId);
    j["amount"] = money::json(amount);
    j["date"] = jsonio::toJson(voucherjson::isoText(date));
    j["note"] = optToJson(note);
    j["updated_at"] = updatedAt;
    j["deleted"] = deleted;
    j["device_id"] = optToJson(deviceId);
    return j;
}

template struct MoneyVoucher<ReceiptTraits>;
template struct MoneyVoucher<PaymentTraits>;
