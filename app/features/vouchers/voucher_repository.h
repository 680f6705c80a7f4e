#pragma once
// The vouchers' access to the local store: the live list newest first with a search over the
// note, create, update, soft delete and the unsynced count. Never talks to the server.
#include "core/data/local_repository.h"
#include "core/state/provider.h"
#include "features/vouchers/voucher_kind.h"

#include <concepts>

template <class T>
class VoucherRepository : public data::LocalRepository<VoucherKind<T>> {
public:
    using Page = data::LocalPage<MoneyVoucher<T>>;

    QCoro::Task<Page> loadReceipts(QString search)
        requires std::same_as<T, ReceiptTraits>
    {
        return this->loadPage(std::move(search));
    }
    QCoro::Task<Page> loadPayments(QString search)
        requires std::same_as<T, PaymentTraits>
    {
        return this->loadPage(std::move(search));
    }
};

using ReceiptRepository = VoucherRepository<ReceiptTraits>;
using PaymentRepository = VoucherRepository<PaymentTraits>;

// One repository per kind for the program's life.
extern const state::Provider<ReceiptRepository> receiptRepositoryProvider;
extern const state::Provider<PaymentRepository> paymentRepositoryProvider;
