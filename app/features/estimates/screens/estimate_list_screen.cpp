#include "features/estimates/screens/estimate_list_screen.h"

#include "features/estimates/estimate_provider.h"
#include "features/estimates/services/estimate_invoice_view.h"
#include "features/estimates/services/estimate_preview_screen.h"
#include "features/estimates/services/estmate_pdf_service.h"
#include "features/estimates/widgets/estimate_card.h"
#include "features/sales/widgets/sale_card.h"

DocumentListKind<EstimateController> EstimateListScreen::kind() {
    DocumentListKind<EstimateController> k;
    listkit::ListDescriptor& d = k.descriptor;
    d.title = QStringLiteral("Estimates");
    d.searchHint = QStringLiteral("Search estimate");
    d.addLabel = QStringLiteral("Add Estimate");
    d.addIcon = QStringLiteral("request_quote");
    d.errorText = QStringLiteral("Failed to load estimates");
    d.emptyText = QStringLiteral("No estimates found");
    d.headerNoun = QStringLiteral("estimates");
    d.animateSyncProgress = false;
    d.deleteTitle = QStringLiteral("Delete Estimate");
    k.card = saleCardStyle();
    k.filePrefix = QStringLiteral("estimate_");
    k.askAgain = false;
    k.deletedPrefix = QStringLiteral("Invoice ");
    k.provider = &estimateProvider;
    k.summary = &estimateSummary;
    k.preview = [](const Estimate& e) -> QWidget* { return new EstimatePreviewScreen(estimateInvoiceView(e)); };
    k.pdf = [](Estimate e) { return EstimatePdfService::generate(estimateInvoiceView(e)); };
    k.form = &estimateFormPage;
    k.makeCard = [] { return new EstimateCard; };
    k.makeTile = [] { return new EstimateTile; };
    return k;
}

EstimateListScreen::EstimateListScreen(QWidget* parent) : DocumentListScreen(documentListParts(kind()), parent) {
    setObjectName(QStringLiteral("EstimateListScreen"));
}
