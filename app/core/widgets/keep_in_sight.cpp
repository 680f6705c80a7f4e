#include "core/widgets/keep_in_sight.h"

#include <QApplication>
#include <QScrollArea>

namespace widgets {

void keepFocusInSight(QScrollArea* area) {
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
        if (now && area->widget() && area->widget()->isAncestorOf(now)) area->ensureWidgetVisible(now);
    });
}

} // namespace widgets
