/*
 * Produces the purchase return note with the shared return note layout, adding only the heading
 * that names the document.
 */
#include "features/purchase_return/services/purchase_return_pdf_service.h"

QCoro::Task<QByteArray> PurchaseReturnPdfService::generate(documents::InvoiceView purchaseReturn,
                                                           documents::ShopFields shop) {
    co_return documents::returnNotePdf(purchaseReturn, QStringLiteral("PURCHASE RETURN NOTE"), shop);
}
