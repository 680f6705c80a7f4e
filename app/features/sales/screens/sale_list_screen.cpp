#include "features/sales/screens/sale_list_screen.h"

#include "features/sales/sale_provider.h"
#include "features/sales/services/sale_invoice_view.h"
#include "features/sales/services/sale_pdf_service.h"
#include "features/sales/services/sale_preview_screen.h"
#include "features/sales/widgets/sale_card.h"

DocumentListKind<SaleController> SaleListScreen::kind() {
    DocumentListKind<SaleController> k;
    listkit::ListDescriptor& d = k.descriptor;
    d.title = QStringLiteral("Sales");
    d.searchHint = QStringLiteral("Search sale");
    d.addLabel = QStringLiteral("Add Sale");
    d.addIcon = QStringLiteral("point_of_sale");
    d.errorText = QStringLiteral("Failed to load sales");
    d.emptyText = QStringLiteral("No sales found");
    d.headerNoun = QStringLiteral("sales");
    d.deleteTitle = QStringLiteral("Delete Sale");
    k.card = saleCardStyle();
    k.filePrefix = QStringLiteral("sale_");
    k.askAgain = true;
    k.deletedPrefix = QStringLiteral("Invoice ");
    k.provider = &saleProvider;
    k.summary = &saleSummary;
    k.preview = [](const Sale& s) -> QWidget* { return new SalePreviewScreen(saleInvoiceView(s)); };
    k.pdf = [](Sale s) { return SalePdfService::generate(saleInvoiceView(s)); };
    k.form = &saleFormPage;
    k.makeCard = [] { return new SaleCard; };
    k.makeTile = [] { return new SaleTile; };
    return k;
}

SaleListScreen::SaleListScreen(QWidget* parent) : DocumentListScreen(documentListParts(kind()), parent) {
    setObjectName(QStringLiteral("SaleListScreen"));
}
