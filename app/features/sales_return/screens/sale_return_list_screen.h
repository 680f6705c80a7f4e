#pragma once
// "/shop/sale-returns": the stored sale returns as the document list with the return
// parameter set: "Sales Return", one delete question ("Delete Return"), "Return N deleted",
// "sale_return_N.pdf", a progress line without a noun. The search field shows the text the
// list is still filtered by when the screen opens again.
#include "features/sales/screens/document_list_kind.h"
#include "features/sales_return/sale_return_controller.h"

DocumentListKind<SaleReturnController> saleReturnListKind();

// The return form for a return, or for a new one; null while no form is available.
QWidget* saleReturnFormPage(std::optional<SaleReturn> saleReturn);
