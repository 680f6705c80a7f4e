#pragma once
// The counter's cart: the model of the bill's lines, one delegate that paints a line card
// (name and remove button, unit, minus, quantity, plus and unit price, the discount when
// there is one, the line total, "Edit"), and the list view of the pane and of the sheet.
//
// The card's buttons are painted, not widgets: a click is mapped to the button under it, and
// screen readers find them as the line's buttons (painted_button_view.h).
// Keyboard on the list: + and - change the quantity of the current line, Delete removes it,
// Enter opens "Edit".
#include "features/sales/bill_lines_model.h"
#include "core/listkit/painted_button_view.h"

#include <QListView>
#include <QStyledItemDelegate>

// The session's lines, row by row, named in the cart's language.
class PosCartModel : public BillLinesModel {
    Q_OBJECT
public:
    using BillLinesModel::BillLinesModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

// Where the painted buttons of a card are.
struct CartCardLayout {
    QRect remove, minus, qty, plus, edit;
    static CartCardLayout of(const QRect& card, bool hasDiscount, bool sheet);
    static int height(bool hasDiscount, bool sheet);
};

class PosCartDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `sheet`: the last row shows the line total and "Edit", without the word "Total".
    PosCartDelegate(bool sheet, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool _sheet;
};

class PosCartView : public listkit::PaintedButtonView {
    Q_OBJECT
public:
    PosCartView(PosCartModel* model, bool sheet, QWidget* parent = nullptr);
    PosCartModel* cartModel() const { return _model; }

    // For screen readers: "Remove Rice", "Decrease Rice", "Increase Rice", "Edit Rice".
    QList<listkit::PaintedButton> paintedButtons(const QModelIndex& index) const override;
    void clickAt(const QModelIndex& index, QPoint point) override;

signals:
    void incrementRequested(int row);
    void decrementRequested(int row);
    void removeRequested(int row);
    void editRequested(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PosCartModel* _model;
    bool _sheet;
};
