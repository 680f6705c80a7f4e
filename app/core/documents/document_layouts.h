#pragma once
// The layouts of every document: invoices (sales, estimates, purchases) on A4 and on the
// 80 mm roll, return notes on A4, vouchers (receipts, payments) on A4 and on the roll, and
// the on-screen documents of the previews. Each kind differs only in the texts of its
// InvoiceKind or VoucherKind.
#include "core/documents/document_layout.h"
#include "core/documents/document_views.h"

#include <QByteArray>
#include <QString>

namespace documents {

struct InvoiceKind {
    QString title;         // A4 title: "SALE INVOICE"
    QString partyLabel;    // "Customer: " or "Supplier: "
    bool paymentLine = false;  // "Payment: " with the account head (sales)
};

struct VoucherKind {
    QString title;        // A4 title: "RECEIPT"
    QString rollHeading;  // "Receipt"
    QString noParty;      // the name printed when the voucher has no party: "Receipt"
};

// The shop heading: each non-empty field of `given`, else the signed-in user's shop field,
// else empty; on the roll an empty name becomes "My Shop".
ShopFields resolveShop(const ShopFields& given, bool roll);

// Texts shared by the layouts and the previews.
QString orDash(const std::optional<QString>& text);
QString voucherPartyName(const VoucherView& voucher, const VoucherKind& kind);
QString voucherMode(const VoucherView& voucher);

DocumentLayout invoiceA4Layout(const InvoiceView& doc, const InvoiceKind& kind, const ShopFields& shop);
DocumentLayout invoiceRollLayout(const InvoiceView& doc, const InvoiceKind& kind, const ShopFields& shop);
DocumentLayout returnNoteLayout(const InvoiceView& doc, const QString& title, const ShopFields& shop);
DocumentLayout voucherA4Layout(const VoucherView& doc, const VoucherKind& kind, const ShopFields& shop);
DocumentLayout voucherRollLayout(const VoucherView& doc, const VoucherKind& kind, const ShopFields& shop);

// The PDFs of those layouts, shop fields resolved from `shop` and the session. Throw
// FontAssetError when the fonts cannot be read.
QByteArray invoiceA4Pdf(const InvoiceView& doc, const InvoiceKind& kind, const ShopFields& shop = {});
QByteArray invoiceRollPdf(const InvoiceView& doc, const InvoiceKind& kind, const ShopFields& shop = {});
QByteArray returnNotePdf(const InvoiceView& doc, const QString& title, const ShopFields& shop = {});
QByteArray voucherA4Pdf(const VoucherView& doc, const VoucherKind& kind, const ShopFields& shop = {});
QByteArray voucherRollPdf(const VoucherView& doc, const VoucherKind& kind, const ShopFields& shop = {});

// On-screen documents of the previews (sizes in logical pixels).
struct InvoicePreviewTexts {
    QString heading;     // "SALE INVOICE", "SALES RETURN"
    QString partyLabel;  // "Customer: "
    QString closing;     // the closing line in the chosen language
};
DocumentLayout invoicePreviewLayout(const InvoiceView& doc, const InvoicePreviewTexts& texts,
                                    const QString& language, const ShopFields& shop);
DocumentLayout voucherPreviewLayout(const VoucherView& doc, const VoucherKind& kind, const ShopFields& shop);

// The closing line of an invoice preview: the thanks (or, for estimates, the estimate note)
// in Malayalam for "ml", Kannada for "kn", English for any other code.
QString thanksText(const QString& language);
QString estimateNoteText(const QString& language);

} // namespace documents
