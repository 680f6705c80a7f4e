#include "core/widgets/discard.h"

#include <QLayout>
#include <QWidget>

namespace widgets {

void discard(QWidget* widget) {
    if (!widget) return;
    widget->hide();
    widget->deleteLater();
}

void discardItems(QLayout* layout, int keep) {
    if (!layout) return;
    while (layout->count() > keep) {
        QLayoutItem* item = layout->takeAt(0);
        if (!item) break;
        discard(item->widget());
        // A nested layout holds no widget itself: its widgets are discarded, then it goes.
        if (QLayout* nested = item->layout()) {
            discardItems(nested);
            delete nested;
        } else {
            delete item;
        }
    }
}

} // namespace widgets
