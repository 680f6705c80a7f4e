#pragma once
// "/shop/sales": the stored sales, newest first, searched by invoice number, as the document
// list with the sale parameter set: two delete questions, "Invoice N deleted", "sale_N.pdf".
#include "features/sales/sale_controller.h"
#include "features/sales/screens/document_list_kind.h"

DocumentListKind<SaleController> saleListKind();

// The sale form for a sale, or for a new one ("Add Sale"); null while no form is available.
QWidget* saleFormPage(std::optional<Sale> sale);
