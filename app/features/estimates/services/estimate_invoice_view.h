#pragma once
// An estimate as the documents read it: the estimate number and date, the customer, lines
// and totals; an estimate has no account head.
#include "core/documents/document_views.h"
#include "features/estimates/estimate_model.h"

documents::InvoiceView estimateInvoiceView(const Estimate& estimate);
