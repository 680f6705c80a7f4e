/*
 * Assembles the purchase list from the shared document list, naming the preview, PDF, card and
 * tile classes, the texts, and the functions that turn a purchase into a summary, a document view
 * or a form page.
 */
#include "features/purchases/screens/purchase_list_screen.h"

#include "features/purchases/purchase_document_view.h"
#include "features/purchases/purchase_provider.h"
#include "features/purchases/services/purchase_pdf_service.h"
#include "features/purchases/services/purchase_preview_screen.h"
#include "features/purchases/widgets/purchase_card.h"

DocumentListKind<PurchaseController> purchaseListKind() {
    return documentListKind<PurchasePreviewScreen, PurchasePdfService, PurchaseCard, PurchaseTile>(
        {"Purchases", "Purchase", "purchases", "shopping_cart", "purchase_", "Invoice "},
        purchaseCardStyle(), purchaseProvider, &purchaseSummary, &toInvoiceView, &purchaseFormPage);
}
