#pragma once
// The totals card of the sale, estimate and purchase forms: "Subtotal", the bill-discount field
// "Discount" (it takes what a number keyboard types, without a sign; its text as typed, every
// change announced), a divider and "Grand Total" in bold, with a message line under it for a
// bill refused at Save for its total. Amounts read "₹" and two decimals in the theme's primary
// colour.
#include "features/sales/bill_lines.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace listkit {
class FormField;
}

namespace saleswidgets {

class TotalsCard : public QWidget {
    Q_OBJECT
public:
    explicit TotalsCard(QWidget* parent = nullptr);

    // Shows the figures; new figures clear the message under the total.
    void setTotals(double subtotal, double total);
    // Shows `message` under the grand total; an empty message hides the line.
    void setTotalError(const QString& message);
    QString totalError() const;
    QLineEdit* discountField() const;
    listkit::FormField* discountRow() const { return _discount; }
    QLabel* subtotalAmount() const { return _subtotal; }
    QLabel* totalAmount() const { return _total; }

signals:
    void discountEdited(const QString& text);

private:
    listkit::FormField* _discount;
    QLabel* _subtotal;
    QLabel* _total;
    QLabel* _totalError;
    double _shownSubtotal = 0;
    double _shownTotal = 0;
};

} // namespace saleswidgets
