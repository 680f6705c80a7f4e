/*
 * Copies an estimate's number, date, lines and totals into the view the documents print; without a
 * customer, partyName keeps its default value.
 */
#include "features/estimates/services/estimate_invoice_view.h"

#include "features/sales/services/sale_invoice_view.h"

documents::InvoiceView estimateInvoiceView(const Estimate& e) {
    documents::InvoiceView v;
    v.number = e.estimateNo;
    v.date = e.estimateDate;
    if (e.customer) v.partyName = e.customer->name;
    v.lines = documentLinesView(e.items);
    v.subtotal = e.subtotal;
    v.discount = e.discount;
    v.total = e.total;
    return v;
}
