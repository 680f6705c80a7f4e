#pragma once
// The counter's product grid: one table model of four columns over the products the screen
// hands it a page at a time (those that pass its search text and category, read from the
// store as the grid scrolls; a ProductPagesModel laid out in rows of four), one delegate that
// paints a card per cell, and a view that keeps its cells square. The model holds the
// products read so far, never the whole catalogue; only the visible cells are painted.
//
// A screen reader reads a product's cell as its name and price, and an empty cell of the last
// row as "Empty".
//
// A tap (press and release) on a card adds the product, however quickly it follows the last
// one: the second press of a double click adds too.
//
// Keyboard: arrows move between cards, Enter adds the focused product, Up from the first
// row goes back to the search field, and typed text goes to the search field.
#include "features/products/product_pages_model.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

class PosProductModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int columns = 4;
    // Products read at a time: whole rows, so that only the list's end leaves cells empty.
    static constexpr int pageSize = 25 * columns;
    static_assert(pageSize % columns == 0);

    using Pages = ProductPagesModel::Pages;

    explicit PosProductModel(QObject* parent = nullptr);

    // Shows another list: its first page is read at once (a failure is thrown, and the grid is
    // then empty), the rest as the view asks for more.
    void setPages(Pages pages);
    void setLanguage(const QString& code);

    int shownCount() const { return _list.shownCount(); }
    // The product shown at position `i`, in list order.
    const Product& shownAt(int i) const { return _list.shownAt(i); }
    const Product* productAt(const QModelIndex& index) const;
    QModelIndex indexOfShown(int i) const { return index(i / columns, i % columns); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The next page, read when the view reaches the last rows read. A failure ends the list.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    enum Role { PriceRole = Qt::UserRole + 1 };

private:
    ProductPagesModel _list{pageSize};
};

class PosProductDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class PosProductGrid : public QTableView {
    Q_OBJECT
public:
    explicit PosProductGrid(PosProductModel* model, QWidget* parent = nullptr);
    PosProductModel* productModel() const { return _model; }

signals:
    void productChosen(const Product& product);
    // Printable text typed while the grid had the focus.
    void textTyped(const QString& text);
    // Up pressed on the first row.
    void leftAtTop();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void _fitCells();
    PosProductModel* _model;
};
