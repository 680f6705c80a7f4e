/*
 * Describes the sale returns list to the shared document list by naming the types and functions it
 * should use.
 */
#include "features/sales_return/screens/sale_return_list_screen.h"

#include "features/sales_return/sale_return_provider.h"
#include "features/sales_return/services/sale_return_invoice_view.h"
#include "features/sales_return/services/sale_return_pdf_service.h"
#include "features/sales_return/services/sale_return_preview_screen.h"
#include "features/sales_return/widgets/sale_return_card.h"

DocumentListKind<SaleReturnController> saleReturnListKind() {
    // The template arguments go by position: preview, PDF service, grid card, list tile. The
    // functions are passed as pointers, for the list to call later.
    return documentListKind<SaleReturnPreviewScreen, SaleReturnPdfService, SaleReturnCard, SaleReturnTile>(
        {"Sales Return", "Return", "returns", "assignment_return", "sale_return_", "Return ", false},
        saleReturnCardStyle(), saleReturnProvider, &saleReturnSummary, &saleReturnInvoiceView, &saleReturnFormPage);
}
