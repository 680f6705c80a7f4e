#pragma once
// Receipts (money received) and payments (money paid) are one voucher kind twice: the same
// record, JSON form, store layout, repository, synchronisation and controller. What tells
// them apart on the data side is this table; every template of the voucher kind takes one of
// the two rows.
#include "core/objectbox/entities/payment_entity.h"
#include "core/objectbox/entities/receipt_entity.h"
#include "core/sync/sync_kind.h"

struct ReceiptTraits {
    using Entity = ReceiptEntity;
    using Query = ReceiptEntity_;
    static constexpr SyncKind kind = SyncKind::receipts;
    static constexpr const char* pathName = "receipts"; // "/receipts-upsert", ...
    static constexpr const char* keyName = "receipts";  // "receipts_pull_since"
    static constexpr const char* logName = "Receipt";   // "Receipt PUSH error: "
};

struct PaymentTraits {
    using Entity = PaymentEntity;
    using Query = PaymentEntity_;
    static constexpr SyncKind kind = SyncKind::payments;
    static constexpr const char* pathName = "payments";
    static constexpr const char* keyName = "payments";
    static constexpr const char* logName = "Payment";
};
