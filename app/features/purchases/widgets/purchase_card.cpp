/*
 * Reduces a purchase to the summary a document card draws, and gives the grid and list variants
 * the same style and summary function, so they differ only in shape. Without a supplier the party
 * keeps its default.
 */
#include "features/purchases/widgets/purchase_card.h"

DocumentSummary purchaseSummary(const Purchase& p) {
    DocumentSummary s;
    s.number = p.invoiceNo;
    if (p.supplier) s.party = p.supplier->name;
    s.date = p.purchaseDate;
    s.total = p.total;
    return s;
}

DocumentCardStyle purchaseCardStyle() { return {QStringLiteral("shopping_cart"), QColor(0x6A, 0x1B, 0x9A), 2, 2}; }

PurchaseCard::PurchaseCard(QObject* parent)
    : DocumentCard(Shape::card, purchaseCardStyle(), documentSummaryAt(&purchaseSummary), parent) {}
PurchaseTile::PurchaseTile(QObject* parent)
    : DocumentCard(Shape::tile, purchaseCardStyle(), documentSummaryAt(&purchaseSummary), parent) {}
