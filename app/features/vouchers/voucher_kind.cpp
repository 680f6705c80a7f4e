/*
 * Converts vouchers between their stored form, their value and the body sent to the server.
 * Parties are held as links to local records, so each direction translates: toModel embeds the
 * linked records, applyLocal and applyServer turn embedded records back into links, and pushBody
 * sends the server ids of the linked records. A local write and a server merge treat a missing
 * party differently: the first clears the link, the second keeps it.
 */
#include "features/vouchers/voucher_kind.h"

#include "core/data/reference_resolver.h"
#include "core/format/formats.h"
#include "core/format/money.h"
#include "features/account_head/account_head_kind.h"
#include "features/customers/customer_kind.h"
#include "features/supplier/supplier_kind.h"

using namespace jsonio;

namespace {

template <class Link>
void linkTo(Link& link, std::optional<qint64> localId) {
    // Target id 0 stands for no link, so an empty localId clears the one held.
    link.setTargetId(localId ? static_cast<std::uint64_t>(*localId) : 0);
}

// The pull's rule for one party: an embedded record relinks (adopted when not stored yet);
// one that names no stored record and no server id leaves the link; one whose server id no
// stored record has removes it. Without an embedded record the link stays.
template <class PartyKind, class Link>
void relink(Link& link, const std::optional<typename PartyKind::Model>& nested) {
    if (!nested) return;
    // Tried before the server id is looked at, so a nested record without an id can still relink
    // when it is found in the store. Only when nothing is found does the id decide: with id 7 the
    // link is cleared, with none it stays.
    if (auto found = data::adoptReference<PartyKind>(nested)) {
        linkTo(link, found);
    } else if (nested->id) {
        linkTo(link, std::nullopt);
    }
}

template <class Link>
std::optional<qint64> linkedServerId(const Link& link) {
    const auto target = link.target();
    // Gives none both for an empty link and for a linked record that has no server id yet;
    // waitsFor is what looks at the second case.
    return target ? target->serverId : std::nullopt;
}

} // namespace

template <class T>
const data::SyncKindSpec& VoucherKind<T>::spec() {
    static const data::SyncKindSpec s{QString::fromLatin1(T::pathName), QString::fromLatin1(T::keyName),
                                      QString::fromLatin1(T::logName)};
    return s;
}

template <class T>
QString VoucherKind<T>::searchKey(const Entity& e) {
    return e.note.value_or(QString()).toLower();
}

template <class T>
MoneyVoucher<T> VoucherKind<T>::toModel(const Entity& e) {
    Model v;
    v.id = e.serverId;
    v.uuid = e.uuid;
    v.shopId = e.shopId;
    v.amount = e.amount;
    // Comes back as local time whatever zone the date had when stored, since only the instant is
    // kept.
    v.date = QDateTime::fromMSecsSinceEpoch(e.date);
    v.note = e.note;
    v.updatedAt = e.updatedAt;
    v.deleted = e.deleted;
    v.deviceId = e.deviceId;
    if (auto head = e.accountHead.target()) {
        v.accountHead = AccountHeadKind::toModel(*head);
        // Stays none while the head has no server id, even though the embedded head is set.
        v.accountHeadId = head->serverId;
    }
    // A voucher shows its party by name: the customer without shop and e-mail, the supplier
    // without phone, e-mail and address.
    if (auto customer = e.customer.target()) {
        // The fields are cleared on a copy, so the stored customer keeps them.
        Customer c = CustomerKind::toModel(*customer);
        c.shopId.reset();
        c.email.reset();
        v.customer = std::move(c);
        v.customerId = customer->serverId;
    }
    if (auto supplier = e.supplier.target()) {
        Supplier s = SupplierKind::toModel(*supplier);
        s.phone.reset();
        s.email.reset();
        s.address.reset();
        v.supplier = std::move(s);
        v.supplierId = supplier->serverId;
    }
    return v;
}

template <class T>
void VoucherKind<T>::applyLocal(Entity& e, const Model& v, bool) {
    e.shopId = v.shopId;
    e.amount = v.amount;
    e.date = v.date.toMSecsSinceEpoch();
    e.note = v.note;
    // findReference only looks up and, unlike the adoption in relink, stores nothing. A value that
    // carries a scalar id but no embedded record therefore loses its link here.
    linkTo(e.accountHead, data::findReference<AccountHeadKind>(v.accountHead));
    linkTo(e.customer, data::findReference<CustomerKind>(v.customer));
    linkTo(e.supplier, data::findReference<SupplierKind>(v.supplier));
}

template <class T>
Json VoucherKind<T>::pushBody(const Entity& e, const QString& deviceId) {
    Json j = Json::object();
    j["id"] = optToJson(e.serverId);
    j["uuid"] = jsonio::toJson(e.uuid);
    j["shop_id"] = optToJson(e.shopId);
    // Read through the link when the body is built, so a party that got its server id after the
    // voucher was saved is sent with it.
    j["account_head_id"] = optToJson(linkedServerId(e.accountHead));
    j["supplier_id"] = optToJson(linkedServerId(e.supplier));
    j["customer_id"] = optToJson(linkedServerId(e.customer));
    j["amount"] = money::json(e.amount);
    j["date"] = jsonio::toJson(formats::localIsoMillis(e.date));
    j["note"] = optToJson(e.note);
    j["updated_at"] = e.updatedAt;
    j["deleted"] = false;
    j["device_id"] = jsonio::toJson(deviceId);
    return j;
}

template <class T>
std::optional<SyncKind> VoucherKind<T>::waitsFor(const Entity& e) {
    data::FirstWait first;
    first.wait(SyncKind::accountHeads, data::awaitsServerId(e.accountHead.target()));
    first.wait(SyncKind::customers, data::awaitsServerId(e.customer.target()));
    first.wait(SyncKind::suppliers, data::awaitsServerId(e.supplier.target()));
    return first.kind;
}

template <class T>
void VoucherKind<T>::applyServer(Entity& e, const Model& v, bool) {
    e.shopId = v.shopId;
    e.amount = v.amount;
    e.date = v.date.toMSecsSinceEpoch();
    e.note = v.note;
    // A missing or empty device id is stored as "server", so a merged voucher always names some
    // origin.
    e.deviceId = v.deviceId && !v.deviceId->isEmpty() ? *v.deviceId : QStringLiteral("server");
    relink<AccountHeadKind>(e.accountHead, v.accountHead);
    relink<CustomerKind>(e.customer, v.customer);
    relink<SupplierKind>(e.supplier, v.supplier);
}

// The template bodies live in this file, so a further voucher kind needs its own line here, or its
// users fail to link.
template struct VoucherKind<ReceiptTraits>;
template struct VoucherKind<PaymentTraits>;
