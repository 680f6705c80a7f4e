#pragma once
// "Edit Item": changes a cart line's unit of sale, quantity, unit price and discount while
// a live line total is shown; "Update" (the default, Enter) writes them back, "Cancel" (Esc)
// changes nothing.
//
// A text that is no number keeps the old quantity or price and gives a discount of 0.
// Refused on Update, with the message under the field and the typed text kept: "nan", "inf"
// or a number too large for a double, a quantity not above 0 as it is kept (below 0.001) or
// above the largest a line may hold, a negative price, an amount that does not fit, a discount
// below 0 or above quantity × price (the checks of validateLine); and a line that has no unit
// of its own whose product offers none. The subtotal stays in sight under the fields whatever
// they say.
//
// The Unit drop-down offers the product's units (unitChoices), the line's own among them once,
// found by its uuid, else its server id; and shows the line's own unit also when the product
// does not offer it (an extra unit made here, or a unit the product no longer has): Update
// keeps that unit, at the line's price, unless another is chosen.
#include "features/sales/bill_lines.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;


class CartLineDialog : public QDialog {
    Q_OBJECT
public:
    CartLineDialog(const DocumentItemUI& line, const QString& language, QWidget* parent = nullptr);

    // The line as Update left it (valid after the dialog was accepted).
    const DocumentItemUI& line() const { return _line; }

    QComboBox* unitField() const { return _unit; }
    QLineEdit* qtyField() const { return _qty; }
    QLineEdit* priceField() const { return _price; }
    QLineEdit* discountField() const { return _discount; }
    QLabel* qtyError() const { return _qtyError; }
    QLabel* priceError() const { return _priceError; }
    QLabel* discountError() const { return _discountError; }
    QLabel* unitError() const { return _unitError; }
    QLabel* subtotalLabel() const { return _subtotal; }
    QPushButton* updateButton() const { return _update; }
    QPushButton* cancelButton() const { return _cancel; }

    // The unit with that id chosen in the drop-down: its price goes into Price.
    void chooseUnit(qint64 unitId);
    // Update: gives true when the values were taken.
    bool tryUpdate();

private:
    void _renderTotal();
    // The offered unit at `entry` of _units chosen: its price goes into Price.
    void _chooseEntry(qsizetype entry);
    // The line's own unit chosen again: the line's unit and price as they were.
    void _chooseOwnUnit();
    // The line is on a unit of its own (a server id, a uuid or a name), whether or not it is
    // offered.
    bool _hasOwnUnit() const;

    DocumentItemUI _line;
    QList<ProductMultiUnit> _units;
    qsizetype _chosen = -1; // the entry of _units chosen; -1: the line's own unit
    QComboBox* _unit = nullptr;
    QLabel* _unitError;
    QLineEdit* _qty;
    QLineEdit* _price;
    QLineEdit* _discount;
    QLabel* _qtyError;
    QLabel* _priceError;
    QLabel* _discountError;
    QLabel* _subtotal;
    QPushButton* _cancel;
    QPushButton* _update;
};
