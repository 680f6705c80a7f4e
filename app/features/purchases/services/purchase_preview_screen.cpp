/*
 * Gives the shared invoice preview its purchase texts and settings; member() is static, so its
 * result can be passed to the base constructor.
 */
#include "features/purchases/services/purchase_preview_screen.h"

documents::InvoicePreviewMember PurchasePreviewScreen::member() {
    return {QStringLiteral("Preview Invoice"), QStringLiteral("PURCHASE INVOICE"), QStringLiteral("Supplier: "), true,
            false, QStringLiteral("purchase_"), {}, {}};
}

PurchasePreviewScreen::PurchasePreviewScreen(documents::InvoiceView purchase, QWidget* parent)
    : InvoicePreviewScreen(std::move(purchase), member(), parent) {}
