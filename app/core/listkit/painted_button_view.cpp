/*
 * Finds which painted button of an item lies under a point, and installs the view's accessibility
 * support.
 */
#include "core/listkit/painted_button_view.h"

#include "core/listkit/item_view_accessible.h"

namespace listkit {

PaintedButtonView::PaintedButtonView(QWidget* parent) : QListView(parent) { installItemViewAccessibility(); }

QString PaintedButtonView::buttonAt(const QModelIndex& index, QPoint point) const {
    if (!index.isValid()) return {};
    // Where rectangles overlap, the first button listed wins.
    for (const PaintedButton& button : paintedButtons(index))
        if (button.rect.contains(point)) return button.name;
    return {};
}

} // namespace listkit
