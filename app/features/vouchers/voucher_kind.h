#pragma once
// Receipts and payments as a synchronised kind: the conversion between a stored voucher (with
// its account head, customer and supplier links) and its value, the search over the note, the
// fields a local write takes, the push body and the merge of a server voucher. The
// repository, the synchronisation and the controller are the generic ones over this kind.
#include "core/data/box_access.h"
#include "core/data/link_wait.h"
#include "core/data/sync_kind_spec.h"
#include "features/vouchers/voucher_model.h"

template <class T>
struct VoucherKind : data::BoxAccess<typename T::Entity, typename T::Query> {
    using Base = data::BoxAccess<typename T::Entity, typename T::Query>;
    using Model = MoneyVoucher<T>;
    using Entity = typename T::Entity;

    static SyncKind kind() { return T::kind; }
    static const data::SyncKindSpec& spec();

    // Live vouchers newest first; with a search (not blank), those whose note, lower-cased,
    // contains the search lower-cased.
    // The note, lower-cased ("" without one).
    static QString searchKey(const Entity& e);
    using SearchKeyMembers = data::KeyMembers<&Entity::note>;

    static Model toModel(const Entity& e);
    // The amount, date, note and shop of the value; the parties linked by the embedded
    // records (uuid, then server id; none when neither is stored). The scalar ids are not used.
    static void applyLocal(Entity& e, const Model& v, bool isNew);

    // "id", "uuid", "shop_id", "account_head_id", "supplier_id", "customer_id", "amount",
    // "date" (local ISO 8601 with milliseconds, no zone), "note", "updated_at", "deleted"
    // (always false), "device_id"; the party ids are the linked records' server ids.
    static jsonio::Json pushBody(const Entity& e, const QString& deviceId);
    // Whether the voucher waits for its account head, customer or supplier to reach the
    // server before it is sent (core/data/link_wait.h).
    static std::optional<SyncKind> waitsFor(const Entity& e);
    // The server's amount, date, note, shop and device; each embedded party relinks (stored
    // from the embedded copy when not yet known); without one the link stays.
    static void applyServer(Entity& e, const Model& v, bool isNew);
};

using ReceiptKind = VoucherKind<ReceiptTraits>;
using PaymentKind = VoucherKind<PaymentTraits>;

extern template struct VoucherKind<ReceiptTraits>;
extern template struct VoucherKind<PaymentTraits>;
