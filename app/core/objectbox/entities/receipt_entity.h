#pragma once
// Money received, against an account head and a supplier or customer.
#include "core/objectbox/entities/money_voucher_layout.h"

using ReceiptEntity = MoneyVoucherEntity<17>;

template <>
struct EntityBinding<ReceiptEntity> {
    static constexpr std::uint32_t entityId = 17;
    static constexpr const char* entityName = "ReceiptEntity";
    static constexpr int slotCount = 15;
    static constexpr auto fields() { return moneyVoucherFields<ReceiptEntity>(); }
};

using ReceiptEntity_ = MoneyVoucherQuery<ReceiptEntity>;
