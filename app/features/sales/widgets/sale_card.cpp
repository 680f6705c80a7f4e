/*
 * Turns a sale into the summary a document card draws, and sets up the grid card and list tile,
 * which share that summary and style and differ only in shape.
 */
#include "features/sales/widgets/sale_card.h"

DocumentSummary saleSummary(const Sale& sale) {
    DocumentSummary s;
    s.number = sale.invoiceNo;
    // Without a customer the party keeps its default.
    if (sale.customer) s.party = sale.customer->name;
    s.date = sale.saleDate;
    s.paymentLabel = sale.accountHead ? sale.accountHead->name : QStringLiteral("Cash");
    s.total = sale.total;
    return s;
}

DocumentCardStyle saleCardStyle() { return {QStringLiteral("point_of_sale"), QColor(0x2E, 0x7D, 0x32), 2, 2}; }

SaleCard::SaleCard(QObject* parent) : DocumentCard(Shape::card, saleCardStyle(), documentSummaryAt(&saleSummary), parent) {}
SaleTile::SaleTile(QObject* parent) : DocumentCard(Shape::tile, saleCardStyle(), documentSummaryAt(&saleSummary), parent) {}
