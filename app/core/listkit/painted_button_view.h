#pragma once
// A list view whose items carry buttons painted by their delegate (no widget per button):
// the list kit's cards ("Edit", "Delete", "Menu", a switch), the counter's cart lines
// ("−", "+", "Edit", "×") and the lines of a bill form. Screen readers see each item as a list
// item with its buttons as button (or check-box) children, named by the view; pressing one
// through the screen reader clicks its centre, as the mouse would (item_view_accessible.h).
#include <QListView>

namespace listkit {

// A button painted on an item.
struct PaintedButton {
    QString name;
    QRect rect;             // in the view's viewport
    bool checkable = false; // a switch
    bool checked = false;
};

class PaintedButtonView : public QListView {
    Q_OBJECT
public:
    explicit PaintedButtonView(QWidget* parent = nullptr);

    // The buttons painted on the item at `index`, and a click at `point` of the viewport
    // delivered to that item as the mouse would.
    virtual QList<PaintedButton> paintedButtons(const QModelIndex& index) const = 0;
    virtual void clickAt(const QModelIndex& index, QPoint point) = 0;
    // The name of the button painted on the item at `index` under `point` of the viewport;
    // empty off its buttons.
    QString buttonAt(const QModelIndex& index, QPoint point) const;
};

} // namespace listkit
