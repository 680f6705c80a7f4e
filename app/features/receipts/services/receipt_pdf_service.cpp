/*
 * Renders a receipt voucher as an A4 or a roll PDF; both formats take the same kind, so their
 * constant texts cannot drift apart.
 */
#include "features/receipts/services/receipt_pdf_service.h"

const documents::VoucherKind ReceiptPdfService::kind{QStringLiteral("RECEIPT"), QStringLiteral("Receipt"), QStringLiteral("Receipt")};

QCoro::Task<QByteArray> ReceiptPdfService::generate(documents::VoucherView receipt, documents::ShopFields shop) {
    co_return documents::voucherA4Pdf(receipt, kind, shop);
}

QCoro::Task<QByteArray> ReceiptPdfService::generateThermal(documents::VoucherView receipt, documents::ShopFields shop) {
    co_return documents::voucherRollPdf(receipt, kind, shop);
}
