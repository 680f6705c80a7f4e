#pragma once
// A sale as the documents read it (number, date, customer, account head, lines, totals), and
// the line conversion every customer document (sale, sale return, estimate) shares.
#include "core/documents/document_views.h"
#include "features/sales/sale_model.h"

// The lines as the documents print them: product names (none without a product), quantity,
// price, the line's own discount and its total, in the document's order.
QList<documents::DocumentLine> documentLinesView(const QList<DocumentLine>& lines);

documents::InvoiceView saleInvoiceView(const Sale& sale);
