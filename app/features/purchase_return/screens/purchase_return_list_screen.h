#pragma once
// "/shop/purchase_return": the stored purchase returns as the document list with the
// purchase-return parameter set: "Purchase Return", one delete question ("Delete Return"),
// "Return N deleted", "purchase_return_N.pdf", a progress line without a noun.
#include "features/purchase_return/purchase_return_controller.h"
#include "features/sales/screens/document_list_kind.h"

DocumentListKind<PurchaseReturnController> purchaseReturnListKind();

// The return form for a return, or for a new one; null while no form is available.
QWidget* purchaseReturnFormPage(std::optional<PurchaseReturn> purchaseReturn);
