#pragma once
// The vouchers' synchronisation: push every unsynced voucher of the kind, then pull the
// server's changes (the generic engine over VoucherKind).
#include "core/data/sync_engine.h"
#include "features/vouchers/voucher_service.h"

template <class T>
class VoucherSyncService {
public:
    virtual ~VoucherSyncService() = default;
    // What failed is in the outcome; throws only when the store cannot be reached.
    virtual QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) = 0;
};

template <class T>
class VoucherSyncServiceImpl : public VoucherSyncService<T> {
public:
    explicit VoucherSyncServiceImpl(std::shared_ptr<VoucherService<T>> service) : _engine(std::move(service)) {}

    QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) override { return _engine.sync(std::move(onProgress)); }

private:
    data::SyncEngine<VoucherKind<T>> _engine;
};

using ReceiptSyncService = VoucherSyncService<ReceiptTraits>;
using PaymentSyncService = VoucherSyncService<PaymentTraits>;
using ReceiptSyncServiceImpl = VoucherSyncServiceImpl<ReceiptTraits>;
using PaymentSyncServiceImpl = VoucherSyncServiceImpl<PaymentTraits>;
