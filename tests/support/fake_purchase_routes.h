#pragma once
// The fake server's purchases and purchase returns, stored by FakeSyncRoutes as pushed. Their
// answers nest the records their ids name, as a server does: "supplier", "branch",
// "account_head" and, for a return, "purchase"; each line's "product" and "unit". A key the
// stored record already holds is left as it is.
//
// A purchase return's answers carry the server's own number, "PRN-" and its id in five
// digits ("PRN-00001" for the first), in place of the number the device sent.
#include "support/fake_server.h"

namespace testsupport {

// Suppliers, a branch (id 1) and products sold by the piece and by a box of twelve, added
// where the server does not hold them yet, so that purchases can be tried at once.
void seedPurchaseMasters(FakeServer& server);

// The server's number of a purchase return with this id.
QString purchaseReturnNumber(qint64 id);

} // namespace testsupport
