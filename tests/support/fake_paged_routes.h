#pragma once
// The fake server's lists that live on the server alone and are paged there (installed on
// every FakeServer). Every list answers {"data": {"data": [rows], "current_page": p,
// "last_page": l, "per_page": 10, "total": n}}, ten rows a page; a "page" that does not read
// as a whole number from 1 is page 1. Requests need a valid token (401 otherwise).
//
//   GET    "/stocks"            ?page, ?search (in the product's name, any translated name or
//                               sku, case ignored), ?branch_id (else the user's branch, else
//                               every branch)
//   GET    "/shops"             super administrator only (403); ?search in name, e-mail, phone
//   POST   "/shops"             makes the shop and its administrator (who can then sign in);
//                               422 for a missing name, admin name, admin e-mail or a password
//                               under 6 characters, and for an admin e-mail already taken
//   PUT    "/shops/:id"         the shop's texts and its administrator's name and e-mail, and
//                               the password when "admin_password" is given
//   DELETE "/shops/:id"         removes the shop and disables its users
//   PATCH  "/shops/:id/status"  switches the shop between active and inactive
//   GET    "/users"             the users of the signed-in user's shop, for a shop administrator
//                               or a holder of "users.manage" (403 otherwise); ?search in name
//                               and e-mail
//   POST   "/users", PUT "/users/:id", DELETE "/users/:id"
//                               422 for a missing name, an e-mail without "@", a password
//                               under 6 characters, an unknown role, and an e-mail already taken
//
// The seeded server also holds a super administrator and stock rows for branches 1 and 2
// (see seedPagedState). Tests stage slow or failing answers with FakeServer::setFault.
#include "support/fake_server.h"

namespace testsupport {

namespace fakepaged {

inline constexpr int kPageSize = 10;

// The seeded super administrator.
inline const char* const kSuperEmail = "super@demo.test";
inline const char* const kSuperPassword = "super-pass-1";

// Replaces the stock rows (objects as the "/stocks" answer gives them).
void setStocks(FakeServer& server, Json rows);
// A stock row of `count` made-up products for a branch, ids from `firstId`.
Json stockRows(qint64 branchId, int count, qint64 firstId = 1);
// Every shop as the "/shops" answer gives it.
Json shops(FakeServer& server);
// The active flag of a user (true unless switched off).
bool isActive(FakeServer& server, qint64 userId);

} // namespace fakepaged

} // namespace testsupport
