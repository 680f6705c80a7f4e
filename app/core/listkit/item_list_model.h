#pragma once
// The items of a list screen as a Qt model: one row per item, the item itself under
// ItemListModelBase::itemRole (as a pointer, for the card and tile painters) and a text for
// screen readers under Qt::DisplayRole / Qt::AccessibleTextRole. Views draw only the rows
// they show, so a list of 50,000 items costs one row of painting per visible cell.
#include "core/data/let_go.h"

#include <QAbstractListModel>
#include <QList>

#include <algorithm>
#include <concepts>
#include <functional>
#include <utility>

namespace listkit {

class ItemListModelBase : public QAbstractListModel {
public:
    static constexpr int itemRole = Qt::UserRole + 1;
    // True on an item's row; false on the spinner row that follows the items while a
    // server-paged list expects more pages.
    static constexpr int isItemRole = Qt::UserRole + 2;
    using QAbstractListModel::QAbstractListModel;

    static bool isItem(const QModelIndex& index) {
        const QVariant v = index.data(isItemRole);
        return !v.isValid() || v.toBool();
    }
};

template <class T>
class ItemListModel : public ItemListModelBase {
public:
    // `describe` gives the text a screen reader reads for an item.
    explicit ItemListModel(std::function<QString(const T&)> describe, QObject* parent = nullptr)
        : ItemListModelBase(parent), _describe(std::move(describe)) {}
    ~ItemListModel() override { data::letGoInSteps(std::move(_items)); }

    // `spinnerRow`: one more row after the items, painted as a spinner (more pages coming).
    // A list that only grew at its end (a long list published first as its first page, then
    // whole) keeps its rows, so the view keeps its place and its current item.
    void setItems(QList<T> items, bool spinnerRow = false) {
        if constexpr (std::equality_comparable<T>) {
            const qsizetype kept = _items.size();
            if (kept > 0 && items.size() > kept && spinnerRow == _spinnerRow && !_spinnerRow &&
                std::equal(_items.cbegin(), _items.cend(), items.cbegin())) {
                beginInsertRows({}, int(kept), int(items.size()) - 1);
                data::letGoInSteps(std::exchange(_items, std::move(items)));
                endInsertRows();
                return;
            }
        }
        beginResetModel();
        QList<T> old = std::exchange(_items, std::move(items));
        _spinnerRow = spinnerRow;
        endResetModel();
        // A keystroke that narrows 100,000 rows to a few would otherwise spend most of its
        // frame destroying them.
        data::letGoInSteps(std::move(old));
    }
    bool hasSpinnerRow() const { return _spinnerRow; }
    const QList<T>& items() const { return _items; }
    const T& item(int row) const { return _items.at(row); }

    // The item of `index` in a model of this type, or null.
    static const T* itemAt(const QModelIndex& index) {
        const auto* model = dynamic_cast<const ItemListModel<T>*>(index.model());
        if (!model || index.row() < 0 || index.row() >= model->_items.size()) return nullptr;
        return &model->_items.at(index.row());
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(_items.size()) + (_spinnerRow ? 1 : 0);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        if (index.row() >= _items.size()) {
            if (role == isItemRole) return false;
            if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return QStringLiteral("Loading more");
            return {};
        }
        if (role == isItemRole) return true;
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole) {
            if (role == Qt::ToolTipRole) return {};
            return _describe ? _describe(_items.at(index.row())) : QString();
        }
        if (role == itemRole) return QVariant::fromValue(static_cast<const void*>(&_items.at(index.row())));
        return {};
    }

private:
    std::function<QString(const T&)> _describe;
    QList<T> _items;
    bool _spinnerRow = false;
};

} // namespace listkit
