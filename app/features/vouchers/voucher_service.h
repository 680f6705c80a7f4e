/*
 * Puts kind-specific names on the generic REST calls for vouchers. One template serves both kinds:
 * VoucherKind's spec tells the base class which kind it works for, and the methods only forward to
 * the base.
 */
#pragma once
// The REST interface of receipts ("/receipts-upsert", "/receipts-uuid/<uuid>",
// "/receipts-changed") and, with the other row of the traits table, of payments.
#include "core/data/rest_sync_service.h"
#include "features/vouchers/voucher_kind.h"

#include <concepts>

template <class T>
class VoucherService : public data::RestSyncService<MoneyVoucher<T>> {
public:
    using Model = MoneyVoucher<T>;
    VoucherService() : data::RestSyncService<Model>(VoucherKind<T>::spec()) {}

    // The constraint makes this call a compile error on PaymentService. The base class depends on
    // T, so its members are found only through this->.
    QCoro::Task<Model> upsertReceipt(jsonio::Json body)
        requires std::same_as<T, ReceiptTraits>
    {
        return this->upsert(std::move(body));
    }
    // Not a coroutine itself: the base's task goes straight to the caller, who meets any failure
    // when awaiting it.
    QCoro::Task<void> deleteReceiptByUuid(QString uuid, QString deviceId, qint64 updatedAt)
        requires std::same_as<T, ReceiptTraits>
    {
        return this->deleteByUuid(std::move(uuid), std::move(deviceId), updatedAt);
    }
    QCoro::Task<data::ChangedBatch<Model>> fetchChangedReceipts(qint64 since)
        requires std::same_as<T, ReceiptTraits>
    {
        return this->fetchChanged(since);
    }

    QCoro::Task<Model> upsertPayment(jsonio::Json body)
        requires std::same_as<T, PaymentTraits>
    {
        return this->upsert(std::move(body));
    }
    // Takes the same path as the receipt deletion; only the spec given to the base in the
    // constructor differs.
    QCoro::Task<void> deletePaymentByUuid(QString uuid, QString deviceId, qint64 updatedAt)
        requires std::same_as<T, PaymentTraits>
    {
        return this->deleteByUuid(std::move(uuid), std::move(deviceId), updatedAt);
    }
    QCoro::Task<data::ChangedBatch<Model>> fetchChangedPayments(qint64 since)
        requires std::same_as<T, PaymentTraits>
    {
        return this->fetchChanged(since);
    }
};

using ReceiptService = VoucherService<ReceiptTraits>;
using PaymentService = VoucherService<PaymentTraits>;
