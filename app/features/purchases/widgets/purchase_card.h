#pragma once
// PurchaseCard (grid) and PurchaseTile (list): one purchase each, as the document card draws
// it: a shopping-cart badge, the number, the supplier and the date, and the total; no
// payment label.
#include "features/purchases/purchase_model.h"
#include "features/sales/widgets/document_card.h"

DocumentSummary purchaseSummary(const Purchase& purchase);
DocumentCardStyle purchaseCardStyle();

class PurchaseCard : public DocumentCard {
    Q_OBJECT
public:
    explicit PurchaseCard(QObject* parent = nullptr);
};

class PurchaseTile : public DocumentCard {
    Q_OBJECT
public:
    explicit PurchaseTile(QObject* parent = nullptr);
};
