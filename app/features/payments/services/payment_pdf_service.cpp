/*
 * Produces a payment voucher as A4 or roll PDF bytes. Both layouts receive the same kind, which
 * the payment preview also uses, so a change to its texts reaches all three.
 */
#include "features/payments/services/payment_pdf_service.h"

const documents::VoucherKind PaymentPdfService::kind{QStringLiteral("PAYMENT RECEIPT"), QStringLiteral("Payment"), QStringLiteral("Payment")};

QCoro::Task<QByteArray> PaymentPdfService::generate(documents::VoucherView payment, documents::ShopFields shop) {
    co_return documents::voucherA4Pdf(payment, kind, shop);
}

QCoro::Task<QByteArray> PaymentPdfService::generateThermal(documents::VoucherView payment, documents::ShopFields shop) {
    co_return documents::voucherRollPdf(payment, kind, shop);
}
