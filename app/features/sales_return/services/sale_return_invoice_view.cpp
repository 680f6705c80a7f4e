/*
 * Copies a stored return into the neutral view that the document code reads.
 */
#include "features/sales_return/services/sale_return_invoice_view.h"

#include "features/sales/services/sale_invoice_view.h"

documents::InvoiceView saleReturnInvoiceView(const SaleReturn& r) {
    documents::InvoiceView v;
    v.number = r.invoiceNo; // the return's own number, not the sale's
    v.date = r.returnDate;
    if (r.customer) v.partyName = r.customer->name;
    // Without an account head the field keeps its default; the "Cash" wording of saleReturnSummary
    // is not applied here.
    if (r.accountHead) v.paymentHead = r.accountHead->name;
    v.lines = documentLinesView(r.items);
    v.subtotal = r.subtotal;
    v.discount = r.discount;
    v.total = r.total;
    return v;
}
