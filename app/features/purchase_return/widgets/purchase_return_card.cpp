/*
 * Reduces a return to the few values a card shows and draws it as a grid cell or a list row. Both
 * classes share one style and one summary function and differ only in the shape they pass to
 * DocumentCard.
 */
#include "features/purchase_return/widgets/purchase_return_card.h"

DocumentSummary purchaseReturnSummary(const PurchaseReturn& r) {
    DocumentSummary s;
    s.number = r.invoiceNo;
    // Without a supplier the party keeps the summary's default.
    if (r.supplier) s.party = r.supplier->name;
    s.date = r.returnDate;
    // No account head means cash; a head with an empty name still gives an empty label.
    s.paymentLabel = r.accountHead ? r.accountHead->name : QStringLiteral("Cash");
    s.total = r.total;
    return s;
}

DocumentCardStyle purchaseReturnCardStyle() {
    return {QStringLiteral("assignment_return"), QColor(0x15, 0x65, 0xC0), 2, 2};
}

PurchaseReturnCard::PurchaseReturnCard(QObject* parent)
    : DocumentCard(Shape::card, purchaseReturnCardStyle(), documentSummaryAt(&purchaseReturnSummary), parent) {}
PurchaseReturnTile::PurchaseReturnTile(QObject* parent)
    : DocumentCard(Shape::tile, purchaseReturnCardStyle(), documentSummaryAt(&purchaseReturnSummary), parent) {}
