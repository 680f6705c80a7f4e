#pragma once
// The counter's product grid: one table model of four columns over the products that pass
// the search text (English name, case ignored) and the chosen category, one delegate that
// paints a card per cell, and a view that keeps its cells square.
//
// The lower-cased English names are kept beside the products, so a keystroke is one pass of
// `contains` over them and one reset of the model; only the visible cells are painted.
//
// A screen reader reads a product's cell as its name and price, and an empty cell of the last
// row as "Empty".
//
// Keyboard: arrows move between cards, Enter adds the focused product, Up from the first
// row goes back to the search field, and typed text goes to the search field.
#include "features/categories/category_model.h"
#include "features/products/product_model.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <optional>
#include <vector>

class PosProductModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int columns = 4;

    explicit PosProductModel(QObject* parent = nullptr);

    // The product list in its order (newest first); the filter is applied again.
    void setProducts(const QList<Product>& products);
    // The search text as typed and the chosen category (none: "All").
    void setFilter(const QString& text, const std::optional<Category>& category);
    void setLanguage(const QString& code);

    int shownCount() const { return static_cast<int>(_shown.size()); }
    // The product shown at position `i` of the filtered list, in list order.
    const Product& shownAt(int i) const { return _products.at(_shown.at(i)); }
    const Product* productAt(const QModelIndex& index) const;
    QModelIndex indexOfShown(int i) const { return index(i / columns, i % columns); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    enum Role { PriceRole = Qt::UserRole + 1 };

private:
    bool _passes(int i) const;
    void _refilter();

    QList<Product> _products;
    QStringList _lowerNames;
    std::vector<int> _shown;
    QString _needle;
    std::optional<Category> _category;
    QString _language = QStringLiteral("en");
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

private:
    void _fitCells();
    PosProductModel* _model;
};
