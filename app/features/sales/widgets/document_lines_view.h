#pragma once
// The lines of a bill being written, one painted row per line (no widget per row): on wide
// windows a numbered circle, the product's name in the form's language ("Unknown product"
// without one), "Qty: 2.0 Box | Price: 10.0 | Disc: 0.0 | Total: 20.0" and a red delete
// button; on narrow windows a card per line (no name without a product).
//
// Keyboard: Enter opens the line ("Edit Item"), Delete removes it, and the line that takes its
// place (else the one above) is then current. A click on the delete button removes, a click
// elsewhere opens; screen readers find both as the line's buttons.
#include "features/sales/bill_lines_model.h"
#include "core/listkit/painted_button_view.h"

#include <QStyledItemDelegate>

namespace saleswidgets {

// The session's lines with the roles the rows paint, named in the form's language.
class DocumentLinesModel : public BillLinesModel {
    Q_OBJECT
public:
    enum Role { nameRole = Qt::UserRole + 1, detailRole, hasProductRole };
    using BillLinesModel::BillLinesModel;

    QVariant data(const QModelIndex& index, int role) const override;

    // "Qty: 2.0 Box | Price: 10.0 | Disc: 0.0 | Total: 20.0"
    static QString detailOf(const DocumentItemUI& line);
};

class DocumentLinesView : public listkit::PaintedButtonView {
    Q_OBJECT
public:
    explicit DocumentLinesView(BillSession* session, QWidget* parent = nullptr);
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
