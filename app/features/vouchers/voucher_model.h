#pragma once
// One receipt or payment as screens, requests and documents see it: one amount on one date
// against an account head and a customer or supplier, with an optional note.
//
// The scalar party ids ("account_head_id", "customer_id", "supplier_id") and the embedded
// parties are read independently: the ids are what the server knows, the embedded records
// what screens show and what the local store links by (uuid, then server id).
#include "core/data/local_page.h"
#include "core/json/json_readers.h"
#include "features/account_head/account_head_model.h"
#include "features/customers/customer_model.h"
#include "features/supplier/supplier_model.h"
#include "features/vouchers/voucher_traits.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <optional>

template <class T>
struct MoneyVoucher {
    using Traits = T;

    std::optional<qint64> id; // the server's id; none until the server has stored it
    QString uuid;
    std::optional<qint64> shopId;
    std::optional<qint64> accountHeadId;
    std::optional<qint64> supplierId;
    std::optional<qint64> customerId;
    std::optional<AccountHead> accountHead;
    std::optional<Customer> customer;
    std::optional<Supplier> supplier;
    double amount = 0;
    QDateTime date;
    std::optional<QString> note;
    qint64 updatedAt = 0;
    bool deleted = false;
    std::optional<QString> deviceId;

    // Reads one server object. Throws jsonio::JsonFormatError when an id is no integer, a
    // text no text, an embedded party no object or refused by its own reader. "amount",
    // "date", "updated_at" and "deleted" never fail (see the .cpp for their rules).
    static MoneyVoucher fromJson(const jsonio::Json& json);
    // The twelve keys "id" ... "device_id"; the embedded parties are not written.
    jsonio::Json toJson() const;

    bool operator==(const MoneyVoucher&) const = default;
};

using Receipt = MoneyVoucher<ReceiptTraits>;
using Payment = MoneyVoucher<PaymentTraits>;
using PaginatedReceipts = data::LocalPage<Receipt>;
using PaginatedPayments = data::LocalPage<Payment>;

extern template struct MoneyVoucher<ReceiptTraits>;
extern template struct MoneyVoucher<PaymentTraits>;

namespace voucherjson {
// The voucher's date rule: an ISO 8601 date, optionally with a time (after "T" or a blank)
// and a zone; without a zone a local time, with one that instant in UTC. Absent, null, a
// number or text that does not parse gives the current local time.
QDateTime parseDate(const jsonio::Json* value);
// The update-time rule: an integer as it is; a date text by the date rule; anything else,
// a real number included, the current time.
qint64 parseUpdatedAt(const jsonio::Json* value);
// ISO 8601 with milliseconds: "Z" after a UTC time, no zone after a local one.
QString isoText(const QDateTime& date);
} // namespace voucherjson

Q_DECLARE_METATYPE(Receipt)
Q_DECLARE_METATYPE(Payment)
