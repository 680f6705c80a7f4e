#pragma once
// The fake server's receipts, payments and account summary (installed on every FakeServer).
//
// Receipts and payments are stored by FakeSyncRoutes as pushed; their answers nest the
// records their ids name, as the real server does: "account_head", "customer" and
// "supplier" (the stored account head, customer or supplier with that "id", or null). A key
// the stored record already holds is left as it is.
//
// GET "/reports/summary" computes one row per customer and supplier from the stored
// documents and vouchers that are not deleted:
//   customer: sales debit their total and credit their paid amount; sale returns credit their
//             total; receipts credit, payments debit;
//   supplier: purchases credit their total and debit their paid amount; purchase returns
//             debit their total; payments debit, receipts credit.
// Entries dated before "from_date" make the opening; those up to "to_date" (inclusive, by
// day) the credit and debit; closing = opening + credit - debit. "account_type" ("customer"
// or "supplier"; empty or absent for both), "customer_id" and "supplier_id" narrow the rows
// (with an id given, only the named parties are listed). Stage faults and delays with
// FakeServer::setFault("GET", "/reports/summary", ...).
#include "support/fake_server.h"

namespace testsupport {

// A customer, a supplier and an account head with some history (a receipt and a payment),
// so that a new user of the development server sees a balance.
void seedPartyHistory(FakeServer& server);

} // namespace testsupport
