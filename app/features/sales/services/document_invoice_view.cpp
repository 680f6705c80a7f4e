/*
 * Flattens a sale or an estimate into the one view type the documents print, so both can go
 * through the same layouts. Each overload copies number, date and amounts as stored, without
 * recomputing them, and leaves the lines to `linesOf` and the party to `nameOf`.
 */
#include "features/sales/services/document_invoice_view.h"

namespace {

QList<documents::DocumentLine> linesOf(const QList<DocumentLine>& items) {
    QList<documents::DocumentLine> lines;
    lines.reserve(items.size());
    for (const DocumentLine& item : items) {
        documents::DocumentLine line;
        // A line without a product keeps its quantity and amounts; just `productNames` stays at
        // its default.
        if (item.product) line.productNames = item.product->translations;
        line.quantity = item.quantity;
        line.price = item.price;
        line.discount = item.discount;
        line.total = item.total;
        lines.append(std::move(line));
    }
    return lines;
}

// A customer with an empty name counts as no customer, so `partyName` is then unset rather than an
// empty text.
std::optional<QString> nameOf(const std::optional<Customer>& customer) {
    return customer && !customer->name.isEmpty() ? std::optional<QString>(customer->name) : std::nullopt;
}

} // namespace

documents::InvoiceView invoiceViewOf(const Sale& sale) {
    documents::InvoiceView v;
    v.number = sale.invoiceNo;
    v.date = sale.saleDate;
    v.partyName = nameOf(sale.customer);
    if (sale.accountHead) v.paymentHead = sale.accountHead->name;
    v.lines = linesOf(sale.items);
    v.subtotal = sale.subtotal;
    v.discount = sale.discount;
    v.total = sale.total;
    return v;
}

documents::InvoiceView invoiceViewOf(const Estimate& estimate) {
    documents::InvoiceView v;
    v.number = estimate.estimateNo;
    v.date = estimate.estimateDate;
    v.partyName = nameOf(estimate.customer);
    v.lines = linesOf(estimate.items);
    v.subtotal = estimate.subtotal;
    v.discount = estimate.discount;
    v.total = estimate.total;
    return v;
}
