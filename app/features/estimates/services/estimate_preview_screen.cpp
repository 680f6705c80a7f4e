/*
 * Configures the shared invoice preview for estimates: the constructor hands member()'s texts,
 * flags and two PDF makers to the base class. Both makers pass the kind that EstimatePdfService
 * uses, and leave the shop fields to the layouts' defaults.
 */
#include "features/estimates/services/estimate_preview_screen.h"

#include "features/estimates/services/estmate_pdf_service.h"

documents::InvoicePreviewMember EstimatePreviewScreen::member() {
    return {QStringLiteral("Preview Invoice"), QStringLiteral("Estimate"), QStringLiteral("Customer: "), false, true,
            QStringLiteral("estimate_"),
            [](const documents::InvoiceView& v) { return documents::invoiceA4Pdf(v, EstimatePdfService::kind); },
            [](const documents::InvoiceView& v) { return documents::invoiceRollPdf(v, EstimatePdfService::kind); }};
}

EstimatePreviewScreen::EstimatePreviewScreen(documents::InvoiceView estimate, QWidget* parent)
    : InvoicePreviewScreen(std::move(estimate), member(), parent) {}
