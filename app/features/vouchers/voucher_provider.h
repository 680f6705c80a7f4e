#pragma once
// The voucher list controllers, made when a screen first watches them and dropped when none
// does; each new one has a new synchronisation service over a new REST service. Both fill
// their slot of the synchronisation console (payments fifth, receipts sixth).
#include "core/state/provider.h"
#include "features/vouchers/voucher_controller.h"

extern const state::Provider<ReceiptController> receiptProvider;
extern const state::Provider<PaymentController> paymentProvider;

// The provider of the traits' kind (receiptProvider or paymentProvider).
template <class T>
const state::Provider<VoucherController<T>>& voucherProvider();
template <>
const state::Provider<ReceiptController>& voucherProvider<ReceiptTraits>();
template <>
const state::Provider<PaymentController>& voucherProvider<PaymentTraits>();
