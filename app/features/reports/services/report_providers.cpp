/*
 * Defines one provider per report controller, all built by the same helper. A controller comes out
 * unstarted and without filters, and its canRequest() refuses until start() has been called with
 * the user's branch scope.
 */
#include "features/reports/services/report_providers.h"

namespace {

template <class C>
state::Provider<C> reportProvider(const char* name) {
    // The factory ignores the container because the controllers take nothing from other providers.
    return state::Provider<C>::autoDispose([](state::ProviderContainer&) { return std::make_shared<C>(); }, name);
}

} // namespace

// The included header declares these names extern; without that, const objects at namespace scope
// would be private to this file.
const state::Provider<SalesReportController> salesReportProvider =
    reportProvider<SalesReportController>("salesReportProvider");
const state::Provider<PurchaseReportController> purchaseReportProvider =
    reportProvider<PurchaseReportController>("purchaseReportProvider");
const state::Provider<ReceiptReportController> receiptReportProvider =
    reportProvider<ReceiptReportController>("receiptReportProvider");
const state::Provider<PaymentReportController> paymentReportProvider =
    reportProvider<PaymentReportController>("paymentReportProvider");
const state::Provider<ProfitReportController> profitReportProvider =
    reportProvider<ProfitReportController>("profitReportProvider");
const state::Provider<SummaryController> summaryProvider = reportProvider<SummaryController>("summaryProvider");
const state::Provider<LedgerController> ledgerProvider = reportProvider<LedgerController>("ledgerProvider");
const state::Provider<DayBookController> dayBookProvider = reportProvider<DayBookController>("dayBookProvider");
