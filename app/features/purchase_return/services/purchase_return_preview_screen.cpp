/*
 * Sets up the shared invoice preview with the titles, party label and file name prefix of a
 * purchase return.
 */
#include "features/purchase_return/services/purchase_return_preview_screen.h"

// Static because the constructor needs the result for its base class, before this object's own
// part exists.
documents::InvoicePreviewMember PurchaseReturnPreviewScreen::member() {
    return {QStringLiteral("Preview Return"), QStringLiteral("PURCHASE RETURN"), QStringLiteral("Supplier: "), true,
            false, QStringLiteral("purchase_return_"), {}, {}};
}

PurchaseReturnPreviewScreen::PurchaseReturnPreviewScreen(documents::InvoiceView purchaseReturn, QWidget* parent)
    : InvoicePreviewScreen(std::move(purchaseReturn), member(), parent) {}
