/*
 * Turns purchases and their returns into the one view that layouts and previews read, both through
 * doc::documentView.
 */
#include "features/purchases/purchase_document_view.h"

#include "features/sales/document_view.h"

documents::InvoiceView toInvoiceView(const Purchase& p) {
    // The nullopt stands where a return passes its account head.
    return doc::documentView(p.invoiceNo, p.purchaseDate, doc::nameOf(p.supplier), std::nullopt, p.items, p.subtotal,
                             p.discount, p.total);
}

documents::InvoiceView toInvoiceView(const PurchaseReturn& r) {
    return doc::documentView(r.invoiceNo, r.returnDate, doc::nameOf(r.supplier), doc::nameOf(r.accountHead), r.items,
                             r.subtotal, r.discount, r.total);
}
