#pragma once
// The reports' controllers, each made when its screen first watches it and dropped when no
// screen does: every opening of a report starts afresh, with no filters.
#include "core/state/provider.h"
#include "features/reports/services/report_controller.h"

extern const state::Provider<SalesReportController> salesReportProvider;
extern const state::Provider<PurchaseReportController> purchaseReportProvider;
extern const state::Provider<ReceiptReportController> receiptReportProvider;
extern const state::Provider<PaymentReportController> paymentReportProvider;
extern const state::Provider<ProfitReportController> profitReportProvider;
extern const state::Provider<SummaryController> summaryProvider;
extern const state::Provider<LedgerController> ledgerProvider;
extern const state::Provider<DayBookController> dayBookProvider;
