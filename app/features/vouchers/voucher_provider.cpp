/*
 * Wires up the controllers behind the receipt and payment lists and registers both with the
 * synchronisation registry. A controller's factory takes the kind's kept-alive repository from the
 * container and puts a newly made synchronisation service beside it. Static initialisation runs
 * from top to bottom here, so the two slots are registered after the providers their lambdas read.
 */
#include "features/vouchers/voucher_provider.h"

#include "core/sync/sync_registry.h"

namespace {

template <class T>
std::shared_ptr<VoucherController<T>> makeController(state::ProviderContainer& container,
                                                     const state::Provider<VoucherRepository<T>>& repositoryProvider) {
    // Read through the container, unlike the service below, so successive controllers of a kind
    // work on the same repository.
    auto repository = container.read(repositoryProvider);
    auto sync = std::make_shared<VoucherSyncServiceImpl<T>>(std::make_shared<VoucherService<T>>());
    return std::make_shared<VoucherController<T>>(std::move(repository), std::move(sync));
}

} // namespace

const state::Provider<ReceiptRepository> receiptRepositoryProvider = state::Provider<ReceiptRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<ReceiptRepository>(); }, "receiptRepositoryProvider");
const state::Provider<PaymentRepository> paymentRepositoryProvider = state::Provider<PaymentRepository>::keepAlive(
    [](state::ProviderContainer&) { return std::make_shared<PaymentRepository>(); }, "paymentRepositoryProvider");

const state::Provider<ReceiptController> receiptProvider = state::Provider<ReceiptController>::autoDispose(
    [](state::ProviderContainer& c) { return makeController<ReceiptTraits>(c, receiptRepositoryProvider); },
    "receiptProvider");
const state::Provider<PaymentController> paymentProvider = state::Provider<PaymentController>::autoDispose(
    [](state::ProviderContainer& c) { return makeController<PaymentTraits>(c, paymentRepositoryProvider); },
    "paymentProvider");

// The header declares the general template without a body, so a traits type lacking a
// specialisation like this one fails at link time.
template <>
const state::Provider<ReceiptController>& voucherProvider<ReceiptTraits>() {
    return receiptProvider;
}
template <>
const state::Provider<PaymentController>& voucherProvider<PaymentTraits>() {
    return paymentProvider;
}

// The synchronisation console and the dashboard reach the voucher lists through their slots.
[[maybe_unused]] static const bool receiptSlotRegistered = SyncRegistry::instance().registerKind(
    SyncKind::receipts,
    [] { return std::shared_ptr<SyncableList>(state::ProviderContainer::root().read(receiptProvider)); });
// The constant exists only so that its initialiser makes the registration at load time. The lambda
// reads the root container, the one runApp gives to MondrelApp.
[[maybe_unused]] static const bool paymentSlotRegistered = SyncRegistry::instance().registerKind(
    SyncKind::payments,
    [] { return std::shared_ptr<SyncableList>(state::ProviderContainer::root().read(paymentProvider)); });
