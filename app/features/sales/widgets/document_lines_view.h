#pragma once
// The lines of a bill being written, one painted row per line (no widget per row): on wide
// windows a numbered circle, the product's name in the form's language ("Unknown product"
// without one), "Qty: 2.0 Box | Price: 10.0 | Disc: 0.0 | Total: 20.0" and a red delete
// button; on narrow windows a card per line (no name without a product).
//
// Keyboard: Enter opens the line ("Edit Item"), Delete removes it. A click on the delete
// button removes, a click elsewhere opens; screen readers find both as the line's buttons.
#include "features/sales/bill_lines.h"

#include <QAbstractListModel>
#include "core/listkit/painted_button_view.h"

#include <QStyledItemDelegate>

namespace saleswidgets {

class DocumentLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { nameRole = Qt::UserRole + 1, detailRole, hasProductRole };
    using QAbstractListModel::QAbstractListModel;

    void setLines(const QList<DocumentItemUI>& lines, const QString& language);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // "Qty: 2.0 Box | Price: 10.0 | Disc: 0.0 | Total: 20.0"
    static QString detailOf(const DocumentItemUI& line);

private:
    QList<DocumentItemUI> _lines;
    QString _language;
};

class DocumentLinesView : public listkit::PaintedButtonView {
    Q_OBJECT
public:
    explicit DocumentLinesView(QWidget* parent = nullptr);
    DocumentLinesModel* linesModel() const { return _model; }
    void setNarrow(bool narrow);
    bool isNarrow() const { return _narrow; }
    // Where a row's delete button is, in viewport coordinates.
    QRect deleteRect(int row) const;
    // For screen readers: "Edit Rice" (the line, which a tap opens) and "Delete Rice".
    QList<listkit::PaintedButton> paintedButtons(const QModelIndex& index) const override;
    void clickAt(const QModelIndex& index, QPoint point) override;

signals:
    void editRequested(int row);
    void removeRequested(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    DocumentLinesModel* _model;
    bool _narrow = false;
};

} // namespace saleswidgets
