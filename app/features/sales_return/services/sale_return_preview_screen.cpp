/*
 * Sets up the shared invoice preview with the wording of a sales return.
 */
#include "features/sales_return/services/sale_return_preview_screen.h"

// Static, because the constructor needs the result for its base class before the object itself
// exists.
documents::InvoicePreviewMember SaleReturnPreviewScreen::member() {
    return {QStringLiteral("Preview Return"), QStringLiteral("SALES RETURN"), QStringLiteral("Customer: "), true, false,
            QStringLiteral("sale_return_"), {}, {}};
}

SaleReturnPreviewScreen::SaleReturnPreviewScreen(documents::InvoiceView saleReturn, QWidget* parent)
    : InvoicePreviewScreen(std::move(saleReturn), member(), parent) {}
