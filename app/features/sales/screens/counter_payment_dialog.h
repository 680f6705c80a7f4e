#pragma once
// "Payment": the account head (active, not deleted heads, carried by server id) and the paid
// amount, prefilled with the total in two decimals. "Confirm" is the default (Enter),
// "Cancel" and Esc close without an answer.
//
// The paid amount takes only what a number keyboard types (widgets::takeNumberKeys): "1,000"
// typed or pasted is 1000.
//
// When the kind records the payment (sales), Confirm needs a head ("Select account head")
// and a paid amount that is not negative, "nan" or "inf" (the message stands under the field
// and the text stays; an empty field or a text that is no number pays 0); more or less
// than the total is allowed. When it does not
// (estimates), the dialog only confirms: the head is optional and the amount is dropped.
#include "features/account_head/account_head_model.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CounterPaymentDialog : public QDialog {
    Q_OBJECT
public:
    CounterPaymentDialog(QList<AccountHead> heads, std::optional<AccountHead> current, double total,
                         bool recordsPayment, QWidget* parent = nullptr);

    // After Confirm: the first head of the list with the chosen server id, and the amount.
    const std::optional<AccountHead>& chosenHead() const { return _chosenHead; }
    double paidAmount() const { return _paid; }

    QComboBox* headField() const { return _head; }
    QLineEdit* amountField() const { return _amount; }
    QLabel* amountError() const { return _amountError; }
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }

    // Confirm: gives true when the dialog closed with an answer.
    bool tryConfirm();

private:
    QList<AccountHead> _heads;
    bool _recordsPayment;
    std::optional<AccountHead> _chosenHead;
    double _paid = 0;
    QComboBox* _head;
    QLineEdit* _amount;
    QLabel* _amountError;
    QPushButton* _cancel;
    QPushButton* _confirm;
};
