/*
 * Lays out a sale as an A4 or a roll PDF, both under the one shared `kind`. The coroutines take
 * view and shop by value, so no caller's object has to outlive the task.
 */
#include "features/sales/services/sale_pdf_service.h"

const documents::InvoiceKind SalePdfService::kind{QStringLiteral("SALE INVOICE"), QStringLiteral("Customer: "), true};

QCoro::Task<QByteArray> SalePdfService::generate(documents::InvoiceView sale, documents::ShopFields shop) {
    co_return documents::invoiceA4Pdf(sale, kind, shop);
}

QCoro::Task<QByteArray> SalePdfService::generateThermal(documents::InvoiceView sale, documents::ShopFields shop) {
    co_return documents::invoiceRollPdf(sale, kind, shop);
}
