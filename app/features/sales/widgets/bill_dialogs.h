#pragma once
// The smaller dialogs of the sale, estimate and purchase forms.
//
// PaymentDetailsDialog ("Payment Details"): the account head paid into (active heads that are
// not deleted) and the paid amount, filled with the grand total. "Confirm" (Enter) without a
// head shows "Select account head" and stays; a negative or non-finite amount is refused
// under its field; a text that is no number pays 0. Over- and under-payment are allowed.
// Purchases ask the paid amount alone (no head), filled with the amount given; there a text
// that is no number is refused too (an empty field pays 0).
//
// askUnsaved: the question before a bill on screen is dropped ("Unsaved Sale": "Do you want to
// save this as Hold, discard, or stay?", or "Replace the current bill?" before a held bill is
// resumed over it) with "Cancel" (Enter, Escape, closing: stay), "Discard" and "Hold".
#include "features/account_head/account_head_model.h"
#include "features/sales/bill_session.h"

#include <QDialog>

#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;

namespace listkit {
class FormField;
}

namespace saleswidgets {

class PaymentDetailsDialog : public QDialog {
    Q_OBJECT
public:
    PaymentDetailsDialog(QList<AccountHead> heads, std::optional<AccountHead> current, double total,
                         QWidget* parent = nullptr);
    // "Paid Amount" alone, filled with `paid`.
    explicit PaymentDetailsDialog(double paid, QWidget* parent = nullptr);

    bool asksHead() const { return _head != nullptr; }
    QComboBox* headField() const { return _head; } // null when no head is asked
    listkit::FormField* paidField() const { return _paid; }
    // What "Confirm" does.
    void confirm();
    // After a confirmed close: the chosen head and the paid amount.
    const std::optional<AccountHead>& accountHead() const { return _chosen; }
    double paidAmount() const { return _paidAmount; }

private:
    void _build(double paid);

    QList<AccountHead> _heads; // the offered ones, in the combo's order
    QComboBox* _head = nullptr;
    listkit::FormField* _paid = nullptr;
    bool _strict = false;
    std::optional<AccountHead> _chosen;
    double _paidAmount = 0;
};

// The choice; `stay` also when the dialog goes with its parent.
enum class UnsavedChoice { stay = 0, discard = 2, hold = 3 };
QString leaveQuestion();   // "Do you want to save this as Hold, discard, or stay?"
QString replaceQuestion(); // "Replace the current bill?"
QCoro::Task<UnsavedChoice> askUnsaved(QWidget* parent, QString title, QString question = leaveQuestion());
// A bill session's questions asked this way over `over`, under `title` ("Unsaved Sale").
BillSession::Asker unsavedAsker(QWidget* over, QString title);

} // namespace saleswidgets
