/*
 * Sets up the shared invoice preview for sales: `member` bundles the titles, the party label, the
 * file name prefix and the two PDF makers, and the constructor hands it to the base with the sale.
 * The makers use the same `SalePdfService::kind` as the PDF service, so headings agree.
 */
#include "features/sales/services/sale_preview_screen.h"

#include "features/sales/services/sale_pdf_service.h"

documents::InvoicePreviewMember SalePreviewScreen::member() {
    return {QStringLiteral("Preview Invoice"), QStringLiteral("SALE INVOICE"), QStringLiteral("Customer: "), false, false,
            QStringLiteral("sale_"),
            [](const documents::InvoiceView& v) { return documents::invoiceA4Pdf(v, SalePdfService::kind); },
            [](const documents::InvoiceView& v) { return documents::invoiceRollPdf(v, SalePdfService::kind); }};
}

SalePreviewScreen::SalePreviewScreen(documents::InvoiceView sale, QWidget* parent)
    : InvoicePreviewScreen(std::move(sale), member(), parent) {}
