#pragma once
// A sale return as the documents read it: the return's own number and date, the customer,
// the returned lines and the refund.
#include "core/documents/document_views.h"
#include "features/sales_return/sale_return_model.h"

documents::InvoiceView saleReturnInvoiceView(const SaleReturn& saleReturn);
