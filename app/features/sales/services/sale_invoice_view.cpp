/*
 * Copies a sale into the printable view, amounts as stored and not recomputed, with the lines
 * passing through `documentLinesView`. Customer, account head and product are optional; an absent
 * one leaves its field of the view at the default.
 */
#include "features/sales/services/sale_invoice_view.h"

QList<documents::DocumentLine> documentLinesView(const QList<DocumentLine>& lines) {
    QList<documents::DocumentLine> out;
    out.reserve(lines.size());
    for (const DocumentLine& line : lines) {
        documents::DocumentLine d;
        if (line.product) d.productNames = line.product->translations;
        d.quantity = line.quantity;
        d.price = line.price;
        d.discount = line.discount;
        d.total = line.total;
        out.append(std::move(d));
    }
    return out;
}

documents::InvoiceView saleInvoiceView(const Sale& sale) {
    documents::InvoiceView v;
    v.number = sale.invoiceNo;
    v.date = sale.saleDate;
    // An empty customer name is passed on as it is: set, but empty.
    if (sale.customer) v.partyName = sale.customer->name;
    if (sale.accountHead) v.paymentHead = sale.accountHead->name;
    v.lines = documentLinesView(sale.items);
    v.subtotal = sale.subtotal;
    v.discount = sale.discount;
    v.total = sale.total;
    return v;
}
