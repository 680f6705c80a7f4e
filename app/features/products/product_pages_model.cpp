/*
 * Holds the rows read so far and pulls further pages from the reader. _atEnd gates reading: it
 * turns true on a short page or a failure, and readMore then does nothing until setPages installs
 * another reader.
 */
#include "features/products/product_pages_model.h"

ProductPagesModel::ProductPagesModel(int pageSize, QObject* parent) : QAbstractListModel(parent), _pageSize(pageSize) {}

void ProductPagesModel::setPages(Pages pages) {
    beginResetModel();
    _pages = std::move(pages);
    _products.clear();
    // Set before the read, so a missing or throwing reader leaves an empty list that reports no
    // more.
    _atEnd = true;
    endResetModel();
    if (!_pages) return;
    QList<Product> first = _pages(_pageSize); // a failure leaves the list empty, and is the caller's
    // With a page size of 50, 49 products end the list; exactly 50 leave it open, and a later
    // empty page closes it.
    _atEnd = first.size() < _pageSize;
    if (first.isEmpty()) return;
    beginInsertRows(QModelIndex(), 0, static_cast<int>(first.size()) - 1);
    _products = std::move(first);
    endInsertRows();
}

void ProductPagesModel::setLanguage(const QString& code) {
    if (code == _language) return;
    _language = code;
    // An empty list has no last row to name in the signal.
    if (!_products.isEmpty()) emit dataChanged(index(0), index(shownCount() - 1));
}

int ProductPagesModel::readMore() {
    if (_atEnd) return 0;
    QList<Product> more;
    try {
        more = _pages(_pageSize);
    } catch (...) {
        _atEnd = true;
        return 0;
    }
    _atEnd = more.size() < _pageSize;
    if (more.isEmpty()) return 0;
    const int from = shownCount();
    const int added = static_cast<int>(more.size());
    beginInsertRows(QModelIndex(), from, from + added - 1);
    _products.append(std::move(more));
    endInsertRows();
    return added;
}

QStringList ProductPagesModel::shownNames() const {
    QStringList names;
    names.reserve(_products.size());
    for (const Product& p : _products) names << p.getName(_language);
    return names;
}

int ProductPagesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownCount(); }

QVariant ProductPagesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shownCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return _products.at(index.row()).getName(_language);
    return {};
}
