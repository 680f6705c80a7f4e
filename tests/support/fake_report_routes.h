#pragma once
// The fake server's reports (installed on every FakeServer), computed from the documents and
// vouchers it stores (pushed or seeded through FakeSyncRoutes) and from report-only documents
// under state()["report_documents"] (kind -> list), which no synchronisation pulls:
//
//   GET "/reports/sales", "/reports/purchase"   ?page, ?from_date, ?to_date, ?customer_id or
//        ?supplier_id, ?branch_id; rows newest first, ten a page, with "next_page_url" while
//        more follow, and the totals of every matching row under "summary"
//   GET "/reports/receipts", "/reports/payments"  ?page, ?from_date, ?to_date, ?customer_id;
//        the voucher with its account head, customer and supplier nested
//   GET "/reports/profit"     ?from_date, ?to_date, ?branch_id: {"status": true, "data":
//        {"sales": {...}, "purchase": {...}, "profit": net sales - net purchase}}
//   GET "/reports/ledger"     ?from_date, ?to_date, ?branch_id, ?account_head_id: receipts
//        (credit) and payments (debit) of the head, and sales and purchases paid through it
//   GET "/reports/day-book"   ?from_date, ?to_date, ?branch_id: every document and voucher
// Dates compare by day, both bounds inclusive ("2024-05-01" and "2024-05-01 00:00:00.000"
// alike). Requests need a valid token (401). Faults and delays per route with
// FakeServer::setFault.
#include "support/fake_server.h"

namespace testsupport {

// Report-only documents of a kind ("sales", "purchases", "receipts", "payments",
// "sale-returns", "purchase-returns").
Json& reportDocuments(FakeServer& server, const QString& kind);

// Enough for a new user of the development server to see every report filled and paged:
// two branches (the staff user works at the first and may read the reports), customers,
// suppliers, an account head, and some sixty sales, purchases, receipts and payments over the
// last two months.
void seedReportHistory(FakeServer& server);

} // namespace testsupport
