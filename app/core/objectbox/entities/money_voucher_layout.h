#pragma once
// The one stored layout of payments and receipts: the same fields under the same property
// ids, so one writer serves both and equal vouchers encode to equal bytes. What makes a record
// a payment or a receipt is the box that holds it.
#include "core/objectbox/record_binding.h"
#include "core/objectbox/entities/account_head_entity.h"
#include "core/objectbox/entities/customer_entity.h"
#include "core/objectbox/entities/supplier_entity.h"

#include <QString>

#include <cstdint>
#include <optional>

// One money voucher: money paid out (entity 16) or received (entity 17), against an account
// head and a supplier or customer. The entity id only tells the two record types apart.
template <std::uint32_t EntityId>
struct MoneyVoucherEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    QString uuid;  // identity shared with the server
    std::optional<std::int64_t> serverId;  // the server's id; none until the server has accepted the record
    std::optional<std::int64_t> shopId;
    objectstore::ToOne<AccountHeadEntity> accountHead;
    objectstore::ToOne<SupplierEntity> supplier;
    objectstore::ToOne<CustomerEntity> customer;
    double amount = 0;
    std::int64_t date = 0;
    std::optional<QString> note;
    bool synced = false;  // false after a local change, true once pushed or pulled
    bool deleted = false;  // soft deletion: the record stays and lists hide it
    std::int64_t updatedAt = 0;  // time of the last change, ms since the epoch
    std::optional<QString> deviceId;  // the device that wrote the last change
};

// The query properties of a money voucher.
template <class Voucher>
struct MoneyVoucherQuery {
    static constexpr QueryStringProperty<Voucher> uuid{2};
    static constexpr QueryBooleanProperty<Voucher> synced{11};
    static constexpr QueryBooleanProperty<Voucher> deleted{12};
    static constexpr QueryIntegerProperty<Voucher> updatedAt{13};
};

template <class Voucher>
constexpr auto moneyVoucherFields() {
    using recordcodec::field;
    return recordcodec::layout(field<&Voucher::id>(1), field<&Voucher::uuid>(2), field<&Voucher::serverId>(3),
                               field<&Voucher::shopId>(4), field<&Voucher::accountHead>(5),
                               field<&Voucher::supplier>(6), field<&Voucher::customer>(7), field<&Voucher::amount>(8),
                               field<&Voucher::date>(9), field<&Voucher::note>(10), field<&Voucher::synced>(11),
                               field<&Voucher::deleted>(12), field<&Voucher::updatedAt>(13),
                               field<&Voucher::deviceId>(14));
}
