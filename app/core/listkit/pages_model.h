#pragma once
// The rows of a list read a page at a time, as a list model for a view that reads more as it
// scrolls (a drop-down's list): one row per entry read so far, never the whole list. The
// owner hands it a reader of its list; the first page is read at once, each further page when
// the view asks for it (Qt's canFetchMore / fetchMore: a view fetches when its last row comes
// into sight, as it scrolls or as the cursor moves down onto it) or the owner calls readMore.
//
// A row shows text(row) and holds key(row) under Qt::UserRole (a drop-down's item data).
#include <QAbstractListModel>
#include <QList>

#include <functional>
#include <utility>

namespace listkit {

template <class Row>
class PagesModel : public QAbstractListModel {
public:
    // The rows of a list in its order: each call gives the next `count`, fewer only at the
    // end of the list. It may throw (the store failed).
    using Pages = std::function<QList<Row>(int count)>;
    using Show = std::function<QString(const Row&)>;

    PagesModel(int pageSize, Show text, Show key, QObject* parent = nullptr)
        : QAbstractListModel(parent), _pageSize(pageSize), _text(std::move(text)), _key(std::move(key)) {}

    int pageSize() const { return _pageSize; }

    // Shows another list: its first page is read at once (a failure is thrown, and the list is
    // then empty), the rest as the view asks for more.
    void setPages(Pages pages) {
        beginResetModel();
        _pages = std::move(pages);
        _rows.clear();
        _atEnd = true;
        endResetModel();
        if (!_pages) return;
        QList<Row> first = _pages(_pageSize);
        _atEnd = first.size() < _pageSize;
        append(std::move(first));
    }

    // Whether the list has rows not read yet.
    bool hasMore() const { return !_atEnd; }
    // Reads the next page and appends it (rows inserted). A failure ends the list. Returns how
    // many rows were added.
    int readMore() {
        if (_atEnd) return 0;
        QList<Row> more;
        try {
            more = _pages(_pageSize);
        } catch (...) {
            _atEnd = true;
            return 0;
        }
        _atEnd = more.size() < _pageSize;
        const int added = static_cast<int>(more.size());
        append(std::move(more));
        return added;
    }

    int shownCount() const { return static_cast<int>(_rows.size()); }
    const Row& shownAt(int i) const { return _rows.at(i); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shownCount(); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= shownCount()) return {};
        const Row& row = _rows.at(index.row());
        if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole) return _text(row);
        if (role == Qt::UserRole) return _key(row);
        return {};
    }
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && hasMore(); }
    void fetchMore(const QModelIndex& parent) override {
        if (canFetchMore(parent)) readMore();
    }

private:
    void append(QList<Row> rows) {
        if (rows.isEmpty()) return;
        const int from = shownCount();
        beginInsertRows(QModelIndex(), from, from + static_cast<int>(rows.size()) - 1);
        _rows.append(std::move(rows));
        endInsertRows();
    }

    int _pageSize;
    Show _text;
    Show _key;
    Pages _pages;
    bool _atEnd = true;
    QList<Row> _rows;
};

} // namespace listkit
