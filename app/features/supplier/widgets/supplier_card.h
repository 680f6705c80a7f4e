#pragma once
// SupplierCard (a cell of the desktop grid) and SupplierTile (a row of the narrow list): a
// round badge with a delivery truck (card: 44 across, blue when active; tile: 40 across,
// green when active; red for an inactive supplier, on a 15 % tint), the name in at most two
// lines, the phone when there is one, and the "ACTIVE" / "INACTIVE" chip. A tap edits; the
// delete button asks first, naming the supplier.
#include "core/listkit/item_delegate.h"

class SupplierCard : public listkit::ItemDelegate {
    Q_OBJECT
public:
    explicit SupplierCard(Shape shape = Shape::card, QObject* parent = nullptr) : ItemDelegate(shape, parent) {}
    int tileHeight() const override { return 112; }
    // The truck's colour for a supplier of that status in this shape.
    QColor truckColor(bool active) const;

protected:
    void paintContent(QPainter* painter, const QRect& content, const QModelIndex& index,
                      const QStyleOptionViewItem& option) const override;
};
