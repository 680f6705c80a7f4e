#pragma once
// The rows of a report screen as a Qt model for its cards and tiles: one row per report row,
// and while the report offers a further page one more row painted as a spinner. A further
// page is appended as an insertion of its rows alone, so a long report never redraws or
// re-measures what it already shows.
#include "core/listkit/item_list_model.h"

#include <functional>

namespace reports {

template <class Row>
class ReportRowsModel : public listkit::ItemListModelBase {
public:
    explicit ReportRowsModel(std::function<QString(const Row&)> describe, QObject* parent = nullptr)
        : ItemListModelBase(parent), _describe(std::move(describe)) {}

    // Shows `rows`: when they continue the rows on show (`appended` and the same rows first)
    // only the new ones are inserted; otherwise the model is reset.
    void update(const QList<Row>& rows, bool more, bool appended) {
        const qsizetype old = _rows.size();
        if (appended && rows.size() >= old) {
            if (_more != more && _more) {
                beginRemoveRows({}, int(old), int(old));
                _more = false;
                endRemoveRows();
            }
            if (rows.size() > old) {
                beginInsertRows({}, int(old), int(rows.size() - 1));
                _rows.append(rows.mid(old));
                endInsertRows();
            }
            if (more && !_more) {
                beginInsertRows({}, int(_rows.size()), int(_rows.size()));
                _more = true;
                endInsertRows();
            }
            return;
        }
        beginResetModel();
        _rows = rows;
        _more = more;
        endResetModel();
    }
    const QList<Row>& rows() const { return _rows; }
    bool hasSpinnerRow() const { return _more; }

    static const Row* itemAt(const QModelIndex& index) {
        const auto* model = dynamic_cast<const ReportRowsModel<Row>*>(index.model());
        if (!model || index.row() < 0 || index.row() >= model->_rows.size()) return nullptr;
        return &model->_rows.at(index.row());
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(_rows.size()) + (_more ? 1 : 0);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        if (index.row() >= _rows.size()) {
            if (role == isItemRole) return false;
            if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return QStringLiteral("Loading more");
            return {};
        }
        if (role == isItemRole) return true;
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return _describe ? _describe(_rows.at(index.row())) : QString();
        return {};
    }

private:
    std::function<QString(const Row&)> _describe;
    QList<Row> _rows;
    bool _more = false;
};

} // namespace reports
