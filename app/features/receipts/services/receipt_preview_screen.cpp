/*
 * Sets up the shared voucher preview for receipts, reusing the PDF service's kind so that preview
 * and PDF are given the same texts.
 */
#include "features/receipts/services/receipt_preview_screen.h"

#include "features/receipts/services/receipt_pdf_service.h"

documents::VoucherPreviewMember ReceiptPreviewScreen::member() {
    return {QStringLiteral("Receipt Preview"), ReceiptPdfService::kind, QStringLiteral("receipt")};
}

ReceiptPreviewScreen::ReceiptPreviewScreen(documents::VoucherView receipt, QWidget* parent)
    : VoucherPreviewScreen(std::move(receipt), member(), parent) {}
