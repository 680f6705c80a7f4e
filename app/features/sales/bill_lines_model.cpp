/*
 * Mirrors a session's lines for Qt views. The session changes its own list first and then signals;
 * each handler here copies the whole list again but announces just the row concerned, or a reset.
 */
#include "features/sales/bill_lines_model.h"

#include "features/sales/bill_session.h"

BillLinesModel::BillLinesModel(BillSession* session, QObject* parent)
    : QAbstractListModel(parent), _session(session), _items(session->lines()) {
    // The copy changes only inside the model's own announcements, as views expect.
    connect(session, &BillSession::lineInserted, this, [this](int row) {
        // The session already holds the new line here, but rowCount still answers from the old
        // copy, so views see the old count until the copy is replaced between begin and end.
        beginInsertRows({}, row, row);
        _items = _session->lines();
        endInsertRows();
    });
    connect(session, &BillSession::lineRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
        _items = _session->lines();
        endRemoveRows();
    });
    connect(session, &BillSession::lineChanged, this, [this](int row) {
        _items = _session->lines();
        emit dataChanged(index(row), index(row));
    });
    connect(session, &BillSession::linesReset, this, [this] {
        beginResetModel();
        _items = _session->lines();
        endResetModel();
    });
}

void BillLinesModel::setLanguage(const QString& code) {
    if (code == _language) return;
    _language = code;
    // On an empty list the last index would be row -1, which is invalid.
    if (!_items.isEmpty()) emit dataChanged(index(0), index(int(_items.size()) - 1));
}

QString BillLinesModel::nameAt(int row) const {
    if (row < 0 || row >= _items.size()) return {};
    const DocumentItemUI& line = _items.at(row);
    return line.product ? line.product->getName(_language) : QString();
}

int BillLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_items.size()); }
