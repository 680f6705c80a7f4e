/*
 * Fills the generic document list with the estimates' screens, services, widgets and texts.
 */
#include "features/estimates/screens/estimate_list_screen.h"

#include "features/estimates/estimate_provider.h"
#include "features/estimates/services/estimate_invoice_view.h"
#include "features/estimates/services/estimate_preview_screen.h"
#include "features/estimates/services/estmate_pdf_service.h"
#include "features/estimates/widgets/estimate_card.h"
#include "features/sales/widgets/sale_card.h"

DocumentListKind<EstimateController> estimateListKind() {
    // The braced texts and flags are matched by position, so their order must follow the receiving
    // type's members; the functions after them make the summary, invoice view and form page.
    return documentListKind<EstimatePreviewScreen, EstimatePdfService, EstimateCard, EstimateTile>(
        {"Estimates", "Estimate", "estimates", "request_quote", "estimate_", "Invoice ", true, false, false},
        saleCardStyle(), estimateProvider, &estimateSummary, &estimateInvoiceView, &estimateFormPage);
}
