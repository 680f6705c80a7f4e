#include "core/widgets/keep_in_sight.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>

namespace widgets {

namespace {

// The keyboard or the program moved the focus; not the mouse, the window system or a pop-up.
bool movedByKeyboard(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason ||
           reason == Qt::OtherFocusReason;
}

// Watches the focus arriving anywhere in the application (its reason is told only to the
// widget that receives it) and scrolls the area to a widget of its own. A child of the area,
// so it goes with it.
class FocusFollower : public QObject {
public:
    explicit FocusFollower(QScrollArea* area) : QObject(area), _area(area) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType()) return false;
        if (!movedByKeyboard(static_cast<QFocusEvent*>(event)->reason())) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (_area->widget() && _area->widget()->isAncestorOf(widget)) _area->ensureWidgetVisible(widget);
        return false;
    }

private:
    QScrollArea* _area; // the parent
};

} // namespace

void keepFocusInSight(QScrollArea* area) { new FocusFollower(area); }

} // namespace widgets
