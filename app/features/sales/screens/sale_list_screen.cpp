/*
 * Sets the shared document list up for sales by naming the preview, PDF, card and tile types and
 * passing the functions that give a sale's summary, invoice view and form.
 */
#include "features/sales/screens/sale_list_screen.h"

#include "features/sales/sale_provider.h"
#include "features/sales/services/sale_invoice_view.h"
#include "features/sales/services/sale_pdf_service.h"
#include "features/sales/services/sale_preview_screen.h"
#include "features/sales/widgets/sale_card.h"

DocumentListKind<SaleController> saleListKind() {
    return documentListKind<SalePreviewScreen, SalePdfService, SaleCard, SaleTile>(
        {"Sales", "Sale", "sales", "point_of_sale", "sale_", "Invoice ", true, true},
        saleCardStyle(), saleProvider, &saleSummary, &saleInvoiceView, &saleFormPage);
}
