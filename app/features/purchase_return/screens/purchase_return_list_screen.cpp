#include "features/purchase_return/screens/purchase_return_list_screen.h"

#include "features/purchase_return/purchase_return_provider.h"
#include "features/purchase_return/services/purchase_return_pdf_service.h"
#include "features/purchase_return/services/purchase_return_preview_screen.h"
#include "features/purchase_return/widgets/purchase_return_card.h"
#include "features/purchases/purchase_document_view.h"

DocumentListKind<PurchaseReturnController> PurchaseReturnListScreen::kind() {
    DocumentListKind<PurchaseReturnController> k;
    listkit::ListDescriptor& d = k.descriptor;
    d.title = QStringLiteral("Purchase Return");
    d.searchHint = QStringLiteral("Search return");
    d.addLabel = QStringLiteral("Add Return");
    d.addIcon = QStringLiteral("assignment_return");
    d.errorText = QStringLiteral("Failed to load returns");
    d.emptyText = QStringLiteral("No returns found");
    d.deleteTitle = QStringLiteral("Delete Return");
    k.card = purchaseReturnCardStyle();
    k.filePrefix = QStringLiteral("purchase_return_");
    k.askAgain = false;
    k.deletedPrefix = QStringLiteral("Return ");
    k.provider = &purchaseReturnProvider;
    k.summary = &purchaseReturnSummary;
    k.preview = [](const PurchaseReturn& r) -> QWidget* { return new PurchaseReturnPreviewScreen(toInvoiceView(r)); };
    k.pdf = [](PurchaseReturn r) { return PurchaseReturnPdfService::generate(toInvoiceView(r)); };
    k.form = &purchaseReturnFormPage;
    k.makeCard = [] { return new PurchaseReturnCard; };
    k.makeTile = [] { return new PurchaseReturnTile; };
    return k;
}

PurchaseReturnListScreen::PurchaseReturnListScreen(QWidget* parent)
    : DocumentListScreen(documentListParts(kind()), parent) {
    setObjectName(QStringLiteral("PurchaseReturnListScreen"));
}
