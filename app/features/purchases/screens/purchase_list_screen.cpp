#include "features/purchases/screens/purchase_list_screen.h"

#include "features/purchases/purchase_document_view.h"
#include "features/purchases/purchase_provider.h"
#include "features/purchases/services/purchase_pdf_service.h"
#include "features/purchases/services/purchase_preview_screen.h"
#include "features/purchases/widgets/purchase_card.h"

DocumentListKind<PurchaseController> PurchaseListScreen::kind() {
    DocumentListKind<PurchaseController> k;
    listkit::ListDescriptor& d = k.descriptor;
    d.title = QStringLiteral("Purchases");
    d.searchHint = QStringLiteral("Search purchase");
    d.addLabel = QStringLiteral("Add Purchase");
    d.addIcon = QStringLiteral("shopping_cart");
    d.errorText = QStringLiteral("Failed to load purchases");
    d.emptyText = QStringLiteral("No purchases found");
    d.headerNoun = QStringLiteral("purchases");
    d.deleteTitle = QStringLiteral("Delete Purchase");
    k.card = purchaseCardStyle();
    k.filePrefix = QStringLiteral("purchase_");
    k.askAgain = false;
    k.deletedPrefix = QStringLiteral("Invoice ");
    k.provider = &purchaseProvider;
    k.summary = &purchaseSummary;
    k.preview = [](const Purchase& p) -> QWidget* { return new PurchasePreviewScreen(toInvoiceView(p)); };
    k.pdf = [](Purchase p) { return PurchasePdfService::generate(toInvoiceView(p)); };
    k.form = &purchaseFormPage;
    k.makeCard = [] { return new PurchaseCard; };
    k.makeTile = [] { return new PurchaseTile; };
    return k;
}

PurchaseListScreen::PurchaseListScreen(QWidget* parent) : DocumentListScreen(documentListParts(kind()), parent) {
    setObjectName(QStringLiteral("PurchaseListScreen"));
}
