#pragma once
// Money paid out, against an account head and a supplier or customer.
#include "core/objectbox/entities/money_voucher_layout.h"

using PaymentEntity = MoneyVoucherEntity<16>;

template <>
struct EntityBinding<PaymentEntity> {
    static constexpr std::uint32_t entityId = 16;
    static constexpr const char* entityName = "PaymentEntity";
    static constexpr int slotCount = 15;
    static constexpr auto fields() { return moneyVoucherFields<PaymentEntity>(); }
};

using PaymentEntity_ = MoneyVoucherQuery<PaymentEntity>;
