/*
 * Supplies the summary and the style that the grid card and the list tile share; the two classes
 * differ only in the shape they pass on.
 */
#include "features/sales_return/widgets/sale_return_card.h"

DocumentSummary saleReturnSummary(const SaleReturn& r) {
    DocumentSummary s;
    s.number = r.invoiceNo;
    if (r.customer) s.party = r.customer->name;
    s.date = r.returnDate;
    // A summary has a payment label even when the return has no account head.
    s.paymentLabel = r.accountHead ? r.accountHead->name : QStringLiteral("Cash");
    s.total = r.total;
    return s;
}

DocumentCardStyle saleReturnCardStyle() {
    return {QStringLiteral("assignment_return"), QColor(0xEF, 0x6C, 0x00), 2, 1};
}

SaleReturnCard::SaleReturnCard(QObject* parent)
    : DocumentCard(Shape::card, saleReturnCardStyle(), documentSummaryAt(&saleReturnSummary), parent) {}
SaleReturnTile::SaleReturnTile(QObject* parent)
    : DocumentCard(Shape::tile, saleReturnCardStyle(), documentSummaryAt(&saleReturnSummary), parent) {}
