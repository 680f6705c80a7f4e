#pragma once
// "/shop/purchases": the stored purchases as the document list with the purchase parameter
// set: one delete question ("Delete Purchase"), "Invoice N deleted" after a delete that
// succeeded, "purchase_N.pdf".
#include "features/purchases/purchase_controller.h"
#include "features/sales/screens/document_list_kind.h"

DocumentListKind<PurchaseController> purchaseListKind();

// The purchase form for a purchase, or for a new one; null while no form is available.
QWidget* purchaseFormPage(std::optional<Purchase> purchase);
