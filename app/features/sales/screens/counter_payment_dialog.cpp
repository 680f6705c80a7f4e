/*
 * Asks for the account head and the paid amount of a bill and hands them back only once they hold.
 * The constructor fills the drop-down from the heads given and connects Confirm to tryConfirm,
 * which checks the head first and the amount second, shows the first refusal and keeps the dialog
 * open, or stores the answer that chosenHead and paidAmount give. Where the kind records no
 * payment, neither check runs and the amount given back is 0.
 */
#include "features/sales/screens/counter_payment_dialog.h"

#include "core/format/formats.h"
#include "core/format/money.h"
#include "core/format/typed_number.h"
#include "core/theme/app_text_styles.h"
#include "core/widgets/snack_bar.h"
#include "features/sales/screens/cart_line_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"
#include "core/widgets/spoken_message.h"
#include "core/widgets/number_keys.h"

CounterPaymentDialog::CounterPaymentDialog(QList<AccountHead> heads, std::optional<AccountHead> current, double total,
                                           bool recordsPayment, QWidget* parent)
    : QDialog(parent), _heads(std::move(heads)), _recordsPayment(recordsPayment) {
    setWindowTitle(QStringLiteral("Payment"));
    setAccessibleName(QStringLiteral("Payment"));
    setMinimumWidth(320);
    _head = new QComboBox;
    _head->setAccessibleName(QStringLiteral("Account Head"));
    int chosen = -1;
    for (const AccountHead& h : _heads) {
        // A head left out here still has its place in _heads, so a drop-down row is no index into
        // that list: with the first of two heads deleted, the second is row 0. The row therefore
        // carries the server id.
        if (!h.status || h.deleted) continue;
        // A head the server has not stored carries no value: choosing it chooses none.
        _head->addItem(h.name, h.id ? QVariant(*h.id) : QVariant());
        if (current && current->id && h.id && *h.id == *current->id) chosen = _head->count() - 1;
    }
    // Without a match this is -1: Qt makes the first entry added to an empty drop-down current by
    // itself, and a head nobody picked would be taken.
    _head->setCurrentIndex(chosen);
    _amount = new QLineEdit(formats::fixed(total, 2));
    _amount->setAccessibleName(QStringLiteral("Paid Amount"));
    widgets::takeNumberKeys(_amount);
    _amountError = new widgets::TextLabel;
    _amountError->setVisible(false);
    AppTextStyles::bind(_amountError, AppTextStyles::Kind::error);
    widgets::markSpoken(_amountError);

    auto* headCaption = new widgets::TextLabel(QStringLiteral("Account Head"));
    headCaption->setBuddy(_head);
    auto* amountCaption = new widgets::TextLabel(QStringLiteral("Paid Amount"));
    amountCaption->setBuddy(_amount);

    _cancel = new QPushButton(QStringLiteral("Cancel"));
    _cancel->setAccessibleName(QStringLiteral("Cancel"));
    _confirm = new QPushButton(QStringLiteral("Confirm"));
    _confirm->setAccessibleName(QStringLiteral("Confirm"));
    _confirm->setDefault(true);
    _confirm->setProperty("primary", true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headCaption);
    layout->addWidget(_head);
    layout->addWidget(amountCaption);
    layout->addWidget(_amount);
    layout->addWidget(_amountError);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(_cancel);
    buttons->addWidget(_confirm);
    layout->addLayout(buttons);
    setTabOrder(_head, _amount);
    setTabOrder(_amount, _cancel);
    setTabOrder(_cancel, _confirm);

    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_confirm, &QPushButton::clicked, this, [this] {
        if (tryConfirm()) accept();
    });
    _head->setFocus();
}

bool CounterPaymentDialog::tryConfirm() {
    // An invalid QVariant stands both for no row chosen and for a head without a server id, so the
    // two are treated alike below.
    const QVariant id = _head->currentIndex() >= 0 ? _head->currentData() : QVariant();
    std::optional<AccountHead> head;
    if (id.isValid())
        for (const AccountHead& h : _heads)
            if (h.id && *h.id == id.toLongLong()) {
                head = h;
                break;
            }
    if (_recordsPayment && !head) {
        widgets::showSnackBar(this, QStringLiteral("Select account head"));
        _head->setFocus();
        return false;
    }
    double paid = 0;
    if (_recordsPayment) {
        const QString typed = _amount->text().trimmed();
        if (!typed.isEmpty()) {
            // A text that is no number pays 0; "nan" and "inf" are refused.
            const formats::TypedNumber number = formats::readTyped(typed, 0);
            const double read = number.value;
            QString message;
            if (!number.valid) message = QStringLiteral("Enter a valid amount");
            else if (read < 0) message = QStringLiteral("Amount cannot be negative");
            else if (!formats::fitsMoney(read)) message = formats::tooLargeMessage();
            if (!message.isEmpty()) {
                widgets::showFieldMessage(_amountError, _amount, message);
                _amount->setFocus();
                return false;
            }
            paid = read;
        }
    }
    // A refusal from an earlier attempt is taken away before the answer is stored. The two members
    // are written only here, so a refused Confirm leaves them as they were.
    widgets::showFieldMessage(_amountError, _amount, QString());
    _chosenHead = head;
    _paid = money::rounded(paid);
    return true;
}
