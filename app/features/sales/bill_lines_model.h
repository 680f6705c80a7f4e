#pragma once
// A bill session's lines as a list model, for the views that show them (the counter's cart,
// the form's lines). The model follows the session row by row: a line added, changed or
// removed is announced as that row, so a view keeps its current line across every change, and
// when the current line is removed the line that takes its place (else the one above) becomes
// current, where Delete and Enter act next. Each view's model adds the roles it paints.
#include "features/sales/bill_lines.h"

#include <QAbstractListModel>

class BillSession;

class BillLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit BillLinesModel(BillSession* session, QObject* parent = nullptr);

    // The session's lines as the views last heard of them.
    const QList<DocumentItemUI>& items() const { return _items; }
    // The language products are named in.
    void setLanguage(const QString& code);
    QString language() const { return _language; }
    // A line's product name in that language; empty without a product.
    QString nameAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;

private:
    BillSession* _session;
    QList<DocumentItemUI> _items;
    QString _language = QStringLiteral("en");
};
