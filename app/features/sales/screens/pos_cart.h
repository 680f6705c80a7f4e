#pragma once
// The counter's cart: the model of the bill's lines, one delegate that paints a line card
// (name and remove button, unit, minus, quantity, plus and unit price, the discount when
// there is one, the line total, "Edit"), and the list view of the pane and of the sheet.
//
// The card's buttons are painted, not widgets: a click is mapped to the button under it.
// Keyboard on the list: + and - change the quantity of the current line, Delete removes it,
// Enter opens "Edit".
#include "features/sales/bill_lines.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

class PosCartModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PosCartModel(QObject* parent = nullptr);

    const QList<DocumentItemUI>& items() const { return _items; }
    QList<DocumentItemUI>& mutableItems() { return _items; }

    // Adds one unit of `product`: the line of the same product in the same unit grows by
    // one, else a new line in its base unit is appended.
    void addProduct(const Product& product);
    // +1 and recomputed.
    void increment(int row);
    // -1 above a quantity of 1; at 1 or less the line is removed.
    void decrement(int row);
    void remove(int row);
    void replace(int row, const DocumentItemUI& line);
    void setItems(QList<DocumentItemUI> items);
    void setLanguage(const QString& code);
    QString language() const { return _language; }
    // Tells the views that every line may have changed (totals recomputed).
    void touchAll();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    // After every change of the lines.
    void linesChanged();

private:
    QList<DocumentItemUI> _items;
    QString _language = QStringLiteral("en");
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

class PosCartView : public QListView {
    Q_OBJECT
public:
    PosCartView(PosCartModel* model, bool sheet, QWidget* parent = nullptr);
    PosCartModel* cartModel() const { return _model; }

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
