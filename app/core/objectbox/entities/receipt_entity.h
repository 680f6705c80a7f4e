#pragma once
// Money received, against an account head and a supplier or customer.
#include "core/objectbox/record_binding.h"
#include "core/objectbox/entities/money_voucher_layout.h"
#include "core/objectbox/entities/account_head_entity.h"
#include "core/objectbox/entities/customer_entity.h"
#include "core/objectbox/entities/supplier_entity.h"

#include <QString>

#include <cstdint>
#include <optional>

struct ReceiptEntity {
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

template <>
struct EntityBinding<ReceiptEntity> {
    static constexpr std::uint32_t entityId = 17;
    static constexpr const char* entityName = "ReceiptEntity";
    static constexpr int slotCount = 15;
    static constexpr auto fields() { return moneyVoucherFields<ReceiptEntity>(); }
};

struct ReceiptEntity_ {
    static constexpr QueryStringProperty<ReceiptEntity> uuid{2};
    static constexpr QueryBooleanProperty<ReceiptEntity> synced{11};
    static constexpr QueryBooleanProperty<ReceiptEntity> deleted{12};
    static constexpr QueryIntegerProperty<ReceiptEntity> updatedAt{13};
};
