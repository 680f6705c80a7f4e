/*
 * Lays out an estimate's view on A4 or on the roll with one shared kind. View and shop fields come
 * by value, so each coroutine holds its own copies.
 */
#include "features/estimates/services/estmate_pdf_service.h"

const documents::InvoiceKind EstimatePdfService::kind{QStringLiteral("Estimate"), QStringLiteral("Customer: "), false};

QCoro::Task<QByteArray> EstimatePdfService::generate(documents::InvoiceView estimate, documents::ShopFields shop) {
    co_return documents::invoiceA4Pdf(estimate, kind, shop);
}

QCoro::Task<QByteArray> EstimatePdfService::generateThermal(documents::InvoiceView estimate, documents::ShopFields shop) {
    co_return documents::invoiceRollPdf(estimate, kind, shop);
}
