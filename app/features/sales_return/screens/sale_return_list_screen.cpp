#include "features/sales_return/screens/sale_return_list_screen.h"

#include "features/sales_return/sale_return_provider.h"
#include "features/sales_return/services/sale_return_invoice_view.h"
#include "features/sales_return/services/sale_return_pdf_service.h"
#include "features/sales_return/services/sale_return_preview_screen.h"
#include "features/sales_return/widgets/sale_return_card.h"

DocumentListKind<SaleReturnController> SaleReturnListScreen::kind() {
    DocumentListKind<SaleReturnController> k;
    listkit::ListDescriptor& d = k.descriptor;
    d.title = QStringLiteral("Sales Return");
    d.searchHint = QStringLiteral("Search return");
    d.addLabel = QStringLiteral("Add Return");
    d.addIcon = QStringLiteral("assignment_return");
    d.errorText = QStringLiteral("Failed to load returns");
    d.emptyText = QStringLiteral("No returns found");
    d.deleteTitle = QStringLiteral("Delete Return");
    k.card = saleReturnCardStyle();
    k.filePrefix = QStringLiteral("sale_return_");
    k.askAgain = false;
    k.deletedPrefix = QStringLiteral("Return ");
    k.provider = &saleReturnProvider;
    k.summary = &saleReturnSummary;
    k.preview = [](const SaleReturn& r) -> QWidget* { return new SaleReturnPreviewScreen(saleReturnInvoiceView(r)); };
    k.pdf = [](SaleReturn r) { return SaleReturnPdfService::generate(saleReturnInvoiceView(r)); };
    k.form = &saleReturnFormPage;
    k.makeCard = [] { return new SaleReturnCard; };
    k.makeTile = [] { return new SaleReturnTile; };
    return k;
}

SaleReturnListScreen::SaleReturnListScreen(QWidget* parent) : DocumentListScreen(documentListParts(kind()), parent) {
    setObjectName(QStringLiteral("SaleReturnListScreen"));
}
