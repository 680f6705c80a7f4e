#pragma once
// SaleCard (grid) and SaleTile (list): one sale each, as the document card draws it, with the
// account head's name or "Cash" as the payment label, in green.
#include "features/sales/sale_model.h"
#include "features/sales/widgets/document_card.h"

DocumentSummary saleSummary(const Sale& sale);
DocumentCardStyle saleCardStyle();

class SaleCard : public DocumentCard {
    Q_OBJECT
public:
    explicit SaleCard(QObject* parent = nullptr);
};

class SaleTile : public DocumentCard {
    Q_OBJECT
public:
    explicit SaleTile(QObject* parent = nullptr);
};
