#pragma once
// The totals card of the sale, estimate and purchase forms: "Subtotal", the bill-discount field
// "Discount" (it takes what a number keyboard types, without a sign; its text as typed, every
// change announced), a divider and "Grand Total" in bold. Amounts read "₹" and two decimals in
// the theme's primary colour.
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

    void setTotals(double subtotal, double total);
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
};

} // namespace saleswidgets
