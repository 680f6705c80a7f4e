/*
 * Reduces an estimate to the summary a DocumentCard draws. Card and tile pass the same summary
 * function and sale card style, so the two constructors differ only in shape.
 */
#include "features/estimates/widgets/estimate_card.h"

#include "features/sales/widgets/sale_card.h"

DocumentSummary estimateSummary(const Estimate& estimate) {
    DocumentSummary s;
    s.number = estimate.estimateNo;
    // An estimate without a customer leaves the party at its default.
    if (estimate.customer) s.party = estimate.customer->name;
    s.date = estimate.estimateDate;
    s.paymentLabel = QStringLiteral("Cash");
    s.total = estimate.total;
    return s;
}

EstimateCard::EstimateCard(QObject* parent)
    : DocumentCard(Shape::card, saleCardStyle(), documentSummaryAt(&estimateSummary), parent) {}
EstimateTile::EstimateTile(QObject* parent)
    : DocumentCard(Shape::tile, saleCardStyle(), documentSummaryAt(&estimateSummary), parent) {}
