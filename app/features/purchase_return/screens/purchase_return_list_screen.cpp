/*
 * Assembles the purchase return list from the generic document list: the template arguments choose
 * the preview, the PDF service, the card and the tile, and the functions passed in sum up, convert
 * and edit a return.
 */
#include "features/purchase_return/screens/purchase_return_list_screen.h"

#include "features/purchase_return/purchase_return_provider.h"
#include "features/purchase_return/services/purchase_return_pdf_service.h"
#include "features/purchase_return/services/purchase_return_preview_screen.h"
#include "features/purchase_return/widgets/purchase_return_card.h"
#include "features/purchases/purchase_document_view.h"

DocumentListKind<PurchaseReturnController> purchaseReturnListKind() {
    // The strings count by position. toInvoiceView is overloaded, and the parameter's type has to
    // select the overload for PurchaseReturn.
    return documentListKind<PurchaseReturnPreviewScreen, PurchaseReturnPdfService, PurchaseReturnCard, PurchaseReturnTile>(
        {"Purchase Return", "Return", "returns", "assignment_return", "purchase_return_", "Return ", false},
        purchaseReturnCardStyle(), purchaseReturnProvider, &purchaseReturnSummary, &toInvoiceView, &purchaseReturnFormPage);
}
