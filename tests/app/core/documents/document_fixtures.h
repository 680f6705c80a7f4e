/*
 * Builds the invoices and the signed-in user whose texts and amounts the document tests look for
 * in the printed output. invoice() puts two rows made by line() under fixed totals, and
 * longInvoice() swaps those rows but leaves the totals alone. The tests spell these values out, so
 * a change here needs the same change there.
 */
#pragma once
// Small documents for the document tests, and a signed-in shop.
#include "core/documents/document_views.h"
#include "core/state/provider.h"
#include "app/core/auth/fake_auth.h"

namespace docfixtures {

inline documents::DocumentLine line(const QString& name, double qty, double price, double discount = 0) {
    documents::DocumentLine l;
    // A null name leaves productNames unset, which is how a line without a product is made; an
    // empty but non-null name would still set it.
    if (!name.isNull()) l.productNames = jsonio::Translations{{"en", name}};
    l.quantity = qty;
    l.price = price;
    l.discount = discount;
    l.total = qty * price - discount;
    return l;
}

// Two lines, the second without a product.
inline documents::InvoiceView invoice() {
    documents::InvoiceView v;
    v.number = QStringLiteral("INV-B3-00012");
    v.date = QDateTime(QDate(2024, 3, 5), QTime(23, 30));
    v.partyName = QStringLiteral("Asha Traders");
    v.lines = {line(QStringLiteral("Basmati Rice"), 3, 25, 5), line(QString(), 2.5, 150)};
    // The lines give 3 x 25 - 5 = 70 and 2.5 x 150 = 375, together 445; less the discount of 10
    // this leaves 435.
    v.subtotal = 445;
    v.discount = 10;
    v.total = 435;
    return v;
}

inline documents::InvoiceView longInvoice(int lines) {
    documents::InvoiceView v = invoice();
    v.lines.clear();
    // Numbers are padded to three digits, "Item 001", and line i costs i, so the lines no longer
    // add up to the kept totals.
    for (int i = 1; i <= lines; ++i) v.lines << line(QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0')), 1, i);
    return v;
}

inline AuthState shopUser() {
    AuthState s = FakeAuthController::signedIn(QStringLiteral("staff"), {});
    s.user->shopName = QStringLiteral("Corner Store");
    s.user->shopPhone = QStringLiteral("98450 12345");
    s.user->shopEmail = QStringLiteral("shop@example.com");
    s.user->shopAddress = QStringLiteral("12 MG Road, Mysuru");
    return s;
}

} // namespace docfixtures
