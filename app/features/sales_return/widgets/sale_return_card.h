#pragma once
// SaleReturnCard (grid) and SaleReturnTile (list): one return each, in orange with a return
// icon; the number and the customer take two lines on a card and one on a tile.
#include "features/sales/widgets/document_card.h"
#include "features/sales_return/sale_return_model.h"

DocumentSummary saleReturnSummary(const SaleReturn& saleReturn);
DocumentCardStyle saleReturnCardStyle();

class SaleReturnCard : public DocumentCard {
    Q_OBJECT
public:
    explicit SaleReturnCard(QObject* parent = nullptr);
};

class SaleReturnTile : public DocumentCard {
    Q_OBJECT
public:
    explicit SaleReturnTile(QObject* parent = nullptr);
};
