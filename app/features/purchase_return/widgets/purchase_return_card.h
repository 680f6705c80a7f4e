#pragma once
// PurchaseReturnCard (grid) and PurchaseReturnTile (list): one purchase return each, in blue
// with a return icon: the number, the supplier, the date, the account head or "Cash", and
// the refund.
#include "features/purchase_return/purchase_return_model.h"
#include "features/sales/widgets/document_card.h"

DocumentSummary purchaseReturnSummary(const PurchaseReturn& purchaseReturn);
DocumentCardStyle purchaseReturnCardStyle();

class PurchaseReturnCard : public DocumentCard {
    Q_OBJECT
public:
    explicit PurchaseReturnCard(QObject* parent = nullptr);
};

class PurchaseReturnTile : public DocumentCard {
    Q_OBJECT
public:
    explicit PurchaseReturnTile(QObject* parent = nullptr);
};
