/*
 * Configures the shared voucher preview for payments: the constructor passes member()'s title, the
 * PDF service's kind and a text to the base.
 */
#include "features/payments/services/payment_preview_screen.h"

#include "features/payments/services/payment_pdf_service.h"

documents::VoucherPreviewMember PaymentPreviewScreen::member() {
    return {QStringLiteral("Payment Preview"), PaymentPdfService::kind, QStringLiteral("payment")};
}

PaymentPreviewScreen::PaymentPreviewScreen(documents::VoucherView payment, QWidget* parent)
    : VoucherPreviewScreen(std::move(payment), member(), parent) {}
