/*
 * Asks the two questions a bill form needs answered: how much is paid (and into which head), and
 * what becomes of an unsaved bill. `PaymentDetailsDialog` has two constructors that share
 * `_build`; whether `_head` exists decides the layout and the checks in `confirm`, which stores
 * the result before it closes. The unsaved question runs as a coroutine: a button sets the
 * dialog's result code, `askUnsaved` turns that into a choice, and `askBill` translates it for the
 * bill session. Every outcome other than an explicit Discard or Hold means stay, so a bill is not
 * dropped by accident.
 */
#include "features/sales/widgets/bill_dialogs.h"

#include "core/format/formats.h"
#include "core/format/money.h"
#include "core/format/typed_number.h"
#include "core/listkit/form_field.h"
#include "core/navigation/stray_clicks.h"
#include "core/widgets/dialog_result.h"
#include "core/widgets/snack_bar.h"
#include "features/sales/widgets/line_item_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include "core/widgets/text_label.h"
#include "core/widgets/number_keys.h"

namespace saleswidgets {

namespace {

QLabel* headingOf(const QString& title, QWidget* parent) {
    auto* heading = new widgets::TextLabel(title, parent);
    QFont f = heading->font();
    f.setPointSizeF(f.pointSizeF() * 1.25);
    f.setBold(true);
    heading->setFont(f);
    return heading;
}

QPushButton* button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // The text doubles as the accessible name, so screen readers announce what is shown.
    b->setAccessibleName(text);
    // Enter presses the focused button; elsewhere in the dialog it presses the default one.
    b->setAutoDefault(true);
    return b;
}

} // namespace

PaymentDetailsDialog::PaymentDetailsDialog(QList<AccountHead> heads, std::optional<AccountHead> current, double total,
                                           QWidget* parent)
    : QDialog(parent), _head(new QComboBox(this)) {
    // Filtering comes before the combo is filled, so that combo index i and `_heads[i]` are the
    // same head; `confirm` relies on this.
    for (const AccountHead& h : heads)
        if (h.status && !h.deleted) _heads.append(h);
    int start = -1;
    // The first head with the current one's id is preselected. A current head that has no id, or
    // was filtered out above, finds no match and `start` stays -1.
    for (int i = 0; i < _heads.size(); ++i) {
        _head->addItem(_heads[i].name);
        if (start < 0 && current && current->id && _heads[i].id == current->id) start = i;
    }
    _head->setPlaceholderText(QStringLiteral("Account Head"));
    // Needed even for -1: a combo box selects its first item when it is filled, which would offer
    // a head nobody chose. At -1 the placeholder shows and `confirm` refuses until a head is
    // picked.
    _head->setCurrentIndex(start);
    _build(total);
}

// `_head` stays null here, which drops the head row from the layout and the head check from
// `confirm`.
PaymentDetailsDialog::PaymentDetailsDialog(double paid, QWidget* parent) : QDialog(parent), _strict(true) {
    _build(paid);
}

// Must run after `_head` is set, since the form rows, the tab order and the first focus depend on
// it.
void PaymentDetailsDialog::_build(double paid) {
    const QString title = QStringLiteral("Payment Details");
    setObjectName(QStringLiteral("PaymentDetailsDialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    setMinimumWidth(360);
    _paid = listkit::FormField::text(QStringLiteral("Paid Amount"), this);
    _paid->lineEdit()->setText(formats::fixed(paid, 2));
    widgets::takeNumberKeys(_paid->lineEdit());
    // Any edit clears the error, so a refusal does not stay under a text that has since changed.
    connect(_paid->lineEdit(), &QLineEdit::textChanged, this, [this] { _paid->setError(QString()); });

    auto* cancel = button(QStringLiteral("Cancel"), this);
    auto* ok = button(QStringLiteral("Confirm"), this);
    ok->setProperty("primary", true);
    ok->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &PaymentDetailsDialog::confirm);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addWidget(headingOf(title, this));
    if (_head) column->addWidget(new listkit::FormField(QStringLiteral("Account Head"), _head, this));
    column->addWidget(_paid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    if (_head) setTabOrder(_head, _paid->lineEdit());
    setTabOrder(_paid->lineEdit(), cancel);
    setTabOrder(cancel, ok);
    if (_head) {
        _head->setFocus();
    } else {
        _paid->lineEdit()->setFocus();
        // Selected so that typing replaces the suggested amount at once.
        _paid->lineEdit()->selectAll();
    }
}

void PaymentDetailsDialog::confirm() {
    // -1 stands for both no head asked and none chosen; the test of `_head` below tells them
    // apart.
    const int i = _head ? _head->currentIndex() : -1;
    // A head without a server id cannot be paid into.
    if (_head && (i < 0 || i >= _heads.size() || !_heads[i].id)) {
        widgets::showSnackBar(this, QStringLiteral("Select account head"));
        _head->setFocus();
        return;
    }
    const TypedNumber paid = readTyped(_paid->lineEdit()->text(), 0, _strict);
    if (!paid.valid) {
        _paid->setError(listkit::kInvalidNumber);
        _paid->lineEdit()->setFocus();
        return;
    }
    // Checked before rounding: -0.001 is refused as negative, although it would round to zero at
    // two decimals.
    if (paid.value < 0 || !formats::fitsMoney(paid.value)) {
        _paid->setError(paid.value < 0 ? QStringLiteral("Paid amount cannot be negative") : formats::tooLargeMessage());
        _paid->lineEdit()->setFocus();
        return;
    }
    // The results are stored before `accept`, because code reacting to the close reads them
    // through the getters.
    if (_head) _chosen = _heads[i];
    _paidAmount = money::rounded(paid.value);
    accept();
}

QString leaveQuestion() { return QStringLiteral("Do you want to save this as Hold, discard, or stay?"); }
QString replaceQuestion() { return QStringLiteral("Replace the current bill?"); }

// Title and question are taken by value because the coroutine suspends while the dialog is open.
// `parent` is used just before that point, so it may go away during the wait.
QCoro::Task<UnsavedChoice> askUnsaved(QWidget* parent, QString title, QString question) {
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("UnsavedDialog"));
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(headingOf(title, dialog));
    auto* text = new widgets::TextLabel(question, dialog);
    text->setObjectName(QStringLiteral("UnsavedQuestion"));
    text->setWordWrap(true);
    column->addWidget(text);
    auto* cancel = button(QStringLiteral("Cancel"), dialog);
    auto* discard = button(QStringLiteral("Discard"), dialog);
    auto* hold = button(QStringLiteral("Hold"), dialog);
    cancel->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(discard);
    buttons->addWidget(hold);
    column->addLayout(buttons);
    // The finished() code carries the choice: Rejected (0) stays.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The enum values 2 and 3 keep clear of QDialog's own codes, Rejected (0) and Accepted (1), so
    // neither of those can pass for a choice.
    QObject::connect(discard, &QPushButton::clicked, dialog, [d = dialog.data()] { d->done(int(UnsavedChoice::discard)); });
    QObject::connect(hold, &QPushButton::clicked, dialog, [d = dialog.data()] { d->done(int(UnsavedChoice::hold)); });
    cancel->setFocus();
    navigation::guardAnswers(dialog);
    QCoro::Task<std::optional<int>> answering = widgets::runDialog(dialog);
    const std::optional<int> answer = co_await answering;
    // An empty answer equals neither code and falls through to stay, as does 0 from Cancel or
    // Escape.
    if (answer == int(UnsavedChoice::discard)) co_return UnsavedChoice::discard;
    if (answer == int(UnsavedChoice::hold)) co_return UnsavedChoice::hold;
    co_return UnsavedChoice::stay;
}

namespace {
// If the widget is already gone there is nobody to ask, and the bill is kept.
QCoro::Task<BillChoice> askBill(QPointer<QWidget> over, QString title, BillQuestion question) {
    if (!over) co_return BillChoice::stay;
    QCoro::Task<UnsavedChoice> asking =
        askUnsaved(over, title, question == BillQuestion::replace ? replaceQuestion() : leaveQuestion());
    const UnsavedChoice choice = co_await asking;
    switch (choice) {
    case UnsavedChoice::hold:
        co_return BillChoice::hold;
    case UnsavedChoice::discard:
        co_return BillChoice::discard;
    case UnsavedChoice::stay:
        break;
    }
    co_return BillChoice::stay;
}
} // namespace

// The asker may be called long after it was made, so it holds a guarded pointer, which turns null
// when the widget is destroyed. `askBill` copies its arguments, so a running question does not
// depend on the lambda's captures.
BillSession::Asker unsavedAsker(QWidget* over, QString title) {
    QPointer<QWidget> target(over);
    return [target, title](BillQuestion question) { return askBill(target, title, question); };
}

} // namespace saleswidgets
