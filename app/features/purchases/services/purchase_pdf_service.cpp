/*
 * Renders a purchase's document view as an A4 PDF, with one constant set of texts for the heading
 * and party label.
 */
#include "features/purchases/services/purchase_pdf_service.h"

const documents::InvoiceKind PurchasePdfService::kind{QStringLiteral("PURCHASE INVOICE"), QStringLiteral("Supplier: "),
                                                      false};

QCoro::Task<QByteArray> PurchasePdfService::generate(documents::InvoiceView purchase, documents::ShopFields shop) {
    co_return documents::invoiceA4Pdf(purchase, kind, shop);
}
