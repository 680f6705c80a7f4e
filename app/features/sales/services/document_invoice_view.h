#pragma once
// Sales and estimates as the documents print them: number, date, customer name, the account
// head paid into (sales), the lines with their products' names and the amounts.
#include "core/documents/document_views.h"
#include "features/estimates/estimate_model.h"
#include "features/sales/sale_model.h"

documents::InvoiceView invoiceViewOf(const Sale& sale);
documents::InvoiceView invoiceViewOf(const Estimate& estimate);
