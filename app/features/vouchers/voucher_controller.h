#pragma once
// The list controller of one voucher kind: the whole list of vouchers as an asynchronous
// value, paging flags, synchronisation progress, the unsynced count and the last
// synchronisation ("receipts_last_sync", "payments_last_sync"). It keeps no search: a screen
// searches the list with a Search of its own.
#include "core/data/list_controller.h"
#include "features/vouchers/voucher_repository.h"
#include "features/vouchers/voucher_sync_service.h"

template <class T>
struct VoucherListTraits {
    using Model = MoneyVoucher<T>;
    using Repository = VoucherRepository<T>;
    using SyncService = VoucherSyncService<T>;
    static SyncKind kind() { return T::kind; }
};

template <class T>
class VoucherController : public data::ListController<VoucherListTraits<T>> {
public:
    using data::ListController<VoucherListTraits<T>>::ListController;
};

using ReceiptController = VoucherController<ReceiptTraits>;
using PaymentController = VoucherController<PaymentTraits>;
