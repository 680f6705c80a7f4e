#pragma once
// A document as the printed layouts read it (documents::InvoiceView): number, date, party,
// the account head paid into, lines by product names, and the totals. Every document kind
// hands its fields to documentView; the purchases' conversions are toInvoiceView.
#include "core/documents/document_views.h"
#include "features/sales/document_line.h"

namespace doc {

inline documents::InvoiceView documentView(const std::optional<QString>& number, const QDateTime& date,
                                           std::optional<QString> partyName, std::optional<QString> paymentHead,
                                           const QList<DocumentLine>& lines, double subtotal, double discount,
                                           double total) {
    documents::InvoiceView view;
    view.number = number;
    view.date = date;
    view.partyName = std::move(partyName);
    view.paymentHead = std::move(paymentHead);
    for (const DocumentLine& line : lines) {
        documents::DocumentLine printed;
        if (line.product) printed.productNames = line.product->translations;
        printed.quantity = line.quantity;
        printed.price = line.price;
        printed.discount = line.discount;
        printed.total = line.total;
        view.lines.append(std::move(printed));
    }
    view.subtotal = subtotal;
    view.discount = discount;
    view.total = total;
    return view;
}

// The name of an optional party (customer, supplier, account head).
template <class Party>
std::optional<QString> nameOf(const std::optional<Party>& party) {
    return party ? std::optional<QString>(party->name) : std::nullopt;
}

} // namespace doc
