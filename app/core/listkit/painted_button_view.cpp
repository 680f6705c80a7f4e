#include "core/listkit/painted_button_view.h"

#include "core/listkit/item_view_accessible.h"

namespace listkit {

PaintedButtonView::PaintedButtonView(QWidget* parent) : QListView(parent) { installItemViewAccessibility(); }

} // namespace listkit
