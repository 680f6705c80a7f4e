/*
 * Produces the return note through the shared layout, adding only the heading.
 */
#include "features/sales_return/services/sale_return_pdf_service.h"

QCoro::Task<QByteArray> SaleReturnPdfService::generate(documents::InvoiceView saleReturn, documents::ShopFields shop) {
    co_return documents::returnNotePdf(saleReturn, QStringLiteral("SALES RETURN NOTE"), shop);
}
