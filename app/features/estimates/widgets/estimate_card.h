#pragma once
// EstimateCard (grid) and EstimateTile (list): one estimate each, as the sale card draws a
// sale; the payment label is always "Cash" (estimates carry no account head).
#include "features/estimates/estimate_model.h"
#include "features/sales/widgets/document_card.h"

DocumentSummary estimateSummary(const Estimate& estimate);

class EstimateCard : public DocumentCard {
    Q_OBJECT
public:
    explicit EstimateCard(QObject* parent = nullptr);
};

class EstimateTile : public DocumentCard {
    Q_OBJECT
public:
    explicit EstimateTile(QObject* parent = nullptr);
};
