#include "features/vouchers/screens/voucher_form_screen.h"

#include "core/format/formats.h"
#include "core/format/money.h"
#include "core/format/typed_number.h"
#include "core/listkit/busy_pieces.h"
#include "core/listkit/date_picking.h"
#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/app_card.h"
#include "core/widgets/snack_bar.h"
#include "features/account_head/account_head_provider.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/held_choice.h"
#include "core/widgets/keep_in_sight.h"
#include "core/widgets/picked_name.h"
#include "core/widgets/spinner.h"
#include "core/widgets/spoken_message.h"
#include "features/customers/customer_provider.h"
#include "features/reports/services/summary_service.h"
#include "features/supplier/supplier_provider.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <cmath>
#include <iostream>
#include "core/widgets/text_label.h"
#include "core/widgets/number_keys.h"

namespace {

const QColor kPositive(0x2E, 0x7D, 0x32); // green
const QColor kNegative(0xC6, 0x28, 0x28); // red

QLabel* captionFor(const QString& text, QWidget* buddy) {
    auto* label = new widgets::TextLabel(text);
    label->setBuddy(buddy);
    return label;
}

QWidget* labelled(const QString& text, QWidget* field, QLabel* error = nullptr) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(captionFor(text, field));
    column->addWidget(field);
    if (error) column->addWidget(error);
    field->setAccessibleName(text);
    // An editable drop-down's search box is what takes the typing: it carries the name too.
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit()) combo->lineEdit()->setAccessibleName(text);
    return box;
}

// "₹ " and the figure with two decimals, the minus sign after the rupee sign.
QString rupees(double value) { return QStringLiteral("₹ ") + formats::amount(value); }

// The colour goes into the label's own style sheet as well as its palette: under the program's
// style sheet a palette set before the label is first polished is replaced when the label is
// polished again (as when the form is shown), and the line would be drawn in the text colour.
void colourLine(QLabel* line, std::optional<QColor> colour) {
    QPalette p = line->palette();
    p.setColor(QPalette::WindowText, colour.value_or(line->parentWidget() ? line->parentWidget()->palette().color(QPalette::WindowText)
                                                                           : p.color(QPalette::WindowText)));
    line->setPalette(p);
    if (colour)
        AppTheme::setInk(line, *colour);
    else if (!line->styleSheet().isEmpty())
        line->setStyleSheet(QString());
}

void colourLine(QLabel* line, double figure) {
    colourLine(line, AppTheme::current().textInk(figure >= 0 ? kPositive : kNegative));
}

// The value of a party list's controller as a list of its items, or the reason there is none.
template <class Controller>
std::optional<QList<typename Controller::Model>> itemsOf(const Controller& c, QString* message,
                                                        const QString& errorText) {
    const auto& value = c.state();
    if (value.isData()) return value.value().items;
    *message = value.hasError() ? errorText : QString();
    return std::nullopt;
}

} // namespace

VoucherFormScreen::VoucherFormScreen(VoucherFormTexts texts, std::optional<VoucherDraft> initial, QWidget* parent)
    : QWidget(parent), _texts(std::move(texts)), _initial(std::move(initial)) {
    setObjectName(QStringLiteral("VoucherFormScreen"));
    _date = QDateTime::currentDateTime();
    if (_initial) {
        _accountHead = _initial->accountHead;
        _customer = _initial->customer;
        _supplier = _initial->supplier;
        _date = _initial->date;
    }

    auto* bar = new widgets::AppBar(isEdit() ? _texts.editTitle : _texts.addTitle);
    _body = new QStackedWidget;

    _waiting = new listkit::WaitingPage;
    _body->addWidget(_waiting);

    _buildForm();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(_body, 1);
}

VoucherFormScreen::~VoucherFormScreen() = default;

void VoucherFormScreen::_buildForm() {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the fields; the area follows them
    widgets::keepFocusInSight(scroll);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    // Header card: account head, customer and supplier side by side, date.
    auto* header = new QWidget;
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(12);
    _headField = new QComboBox;
    headerColumn->addWidget(labelled(QStringLiteral("Account Head"), _headField));
    auto* parties = new QHBoxLayout;
    parties->setSpacing(12);
    _customerField = new QComboBox;
    _customerField->setEditable(true);
    _customerField->setInsertPolicy(QComboBox::NoInsert);
    _customerField->completer()->setFilterMode(Qt::MatchContains);
    _customerField->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    _customerField->completer()->setCompletionMode(QCompleter::PopupCompletion);
    _customerField->lineEdit()->setPlaceholderText(QStringLiteral("Search customer"));
    // The customer is the one picked from the list while the field shows its name: an emptied
    // field is no customer, and other text is refused at Save.
    _customerPick = new widgets::PickedName(_customerField->lineEdit());
    _customerError = new widgets::TextLabel;
    _customerError->setWordWrap(true); // within the field's width on a narrow window
    _customerError->setVisible(false);
    AppTextStyles::bind(_customerError, AppTextStyles::Kind::error);
    widgets::markSpoken(_customerError);
    _supplierField = new QComboBox;
    parties->addWidget(labelled(QStringLiteral("Customer"), _customerField, _customerError), 1, Qt::AlignTop);
    parties->addWidget(labelled(QStringLiteral("Supplier"), _supplierField), 1, Qt::AlignTop);
    headerColumn->addLayout(parties);
    _dateField = new QLineEdit;
    listkit::openCalendarOn(_dateField, [this] { return _date.date(); }, [this](QDate day) { chooseDate(day); });
    headerColumn->addWidget(labelled(QStringLiteral("Date"), _dateField));
    column->addWidget(new widgets::AppCard(header));

    // Amount card: amount, the two balance lines, note.
    auto* amountBox = new QWidget;
    auto* amountColumn = new QVBoxLayout(amountBox);
    amountColumn->setContentsMargins(0, 0, 0, 0);
    amountColumn->setSpacing(6);
    _amountField = new QLineEdit;
    widgets::takeNumberKeys(_amountField, widgets::NumberSign::none); // no negative amount
    _amountError = new widgets::TextLabel;
    _amountError->setVisible(false);
    AppTextStyles::bind(_amountError, AppTextStyles::Kind::error);
    widgets::markSpoken(_amountError);
    amountColumn->addWidget(labelled(QStringLiteral("Amount"), _amountField, _amountError));
    _currentLine = new widgets::TextLabel;
    _afterLine = new widgets::TextLabel;
    for (QLabel* line : {_currentLine, _afterLine}) {
        QFont f = line->font();
        f.setBold(true);
        line->setFont(f);
        line->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    }
    amountColumn->addWidget(_currentLine);
    amountColumn->addWidget(_afterLine);
    _noteField = new QLineEdit;
    amountColumn->addWidget(labelled(QStringLiteral("Note"), _noteField));
    column->addWidget(new widgets::AppCard(amountBox));

    // Buttons.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    _cancel = new QPushButton(QStringLiteral("Cancel"));
    _cancel->setAccessibleName(QStringLiteral("Cancel"));
    _saveButton = new QPushButton;
    _saveButton->setProperty("primary", true);
    const QString saveText = isEdit() ? QStringLiteral("Update") : QStringLiteral("Save");
    _saveButton->setText(saveText);
    _saveButton->setAccessibleName(saveText);
    // While saving the label gives way to a small spinner in the middle of the button.
    _saveFace = std::make_unique<listkit::BusyButtonFace>(_saveButton, AppTheme::current().onPrimary);
    _saveButton->setMinimumHeight(36);
    _cancel->setMinimumHeight(36);
    actions->addWidget(_cancel, 1);
    actions->addWidget(_saveButton, 1);
    column->addLayout(actions);
    column->addStretch();
    scroll->setWidget(page);
    _body->addWidget(scroll);

    setTabOrder(_headField, _customerField);
    setTabOrder(_customerField, _supplierField);
    setTabOrder(_supplierField, _dateField);
    setTabOrder(_dateField, _amountField);
    setTabOrder(_amountField, _noteField);
    setTabOrder(_noteField, _cancel);
    setTabOrder(_cancel, _saveButton);

    // Initial values.
    if (_initial) {
        _amountField->setText(formats::numberText(_initial->amount));
        _noteField->setText(_initial->note);
    }
    _dateField->setText(formats::dayMonthYear(_date));

    connect(_headField, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (i >= 0 && i < _heads.size()) chooseAccountHead(_heads[i]);
    });
    // Every choice the drop-down itself makes (its list by mouse or keys, the wheel, Up and
    // Down in the field, a proposal, Enter on or leaving the field with an exact name) makes
    // an entry current: that entry is the customer, whatever other entry bears its name.
    connect(_customerField, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int i) { _takeCustomerEntry(i); });
    connect(_customerField, qOverload<int>(&QComboBox::activated), this, [this](int i) { _takeCustomerEntry(i); });
    connect(_supplierField, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (i >= 0 && i < _suppliers.size()) chooseSupplier(_suppliers[i]);
    });
    connect(_customerPick, &widgets::PickedName::dropped, this, [this] {
        // The name picked was typed over or erased: no customer, and the balance of none.
        _customer.reset();
        // The drop-down moving to another entry puts that entry's name in the field before it
        // says which entry is current: that entry stays marked, and is taken once it is said.
        const int entry = _customerField->currentIndex();
        if (entry < 0 || entry >= _customers.size() || _customerField->itemText(entry) != _customerField->lineEdit()->text())
            _unmarkCustomerEntry();
        _dropUnlistedCustomerEntry();
        QCoro::Task<void> lookup = loadBalance();
        Q_UNUSED(lookup);
    });
    connect(_customerField->lineEdit(), &QLineEdit::textEdited, _customerError,
            [this] { widgets::showFieldMessage(_customerError, _customerField, QString()); });
    connect(_amountField, &QLineEdit::textChanged, this, [this] { _renderBalance(); });
    connect(_amountField, &QLineEdit::returnPressed, this, &VoucherFormScreen::save);
    connect(_noteField, &QLineEdit::returnPressed, this, &VoucherFormScreen::save);
    connect(_cancel, &QPushButton::clicked, this, [this] {
        if (auto* nav = navigation::Navigator::of(this)) nav->pop();
    });
    connect(_saveButton, &QPushButton::clicked, this, &VoucherFormScreen::save);
    _renderBalance();
    _renderSaving();
}

void VoucherFormScreen::start() {
    auto& container = state::ProviderContainer::root();
    auto heads = container.watch(accountHeadProvider, this, [this] { _renderBody(); });
    auto customers = container.watch(customerProvider, this, [this] { _renderBody(); });
    auto suppliers = container.watch(supplierProvider, this, [this] { _renderBody(); });
    _headList = heads;
    _customerList = customers;
    _supplierList = suppliers;
    _pendingMessage = [heads, customers, suppliers, this]() -> QString {
        QString message;
        if (auto items = itemsOf(*heads, &message, QStringLiteral("Account load error"))) _heads = *items;
        else return message.isEmpty() ? QStringLiteral(" ") : message;
        if (auto items = itemsOf(*customers, &message, QStringLiteral("Customer load error"))) _customers = *items;
        else return message.isEmpty() ? QStringLiteral(" ") : message;
        if (auto items = itemsOf(*suppliers, &message, QStringLiteral("Supplier load error"))) _suppliers = *items;
        else return message.isEmpty() ? QStringLiteral(" ") : message;
        return QString();
    };
    _renderBody();
}

QString VoucherFormScreen::bodyMessage() const {
    if (_body->currentIndex() == 1) return QString();
    return _waiting->message();
}

void VoucherFormScreen::_renderBody() {
    if (!_pendingMessage) return;
    const QString message = _pendingMessage();
    if (!message.isEmpty()) {
        // " " marks a list still loading: a spinner; otherwise only the error text.
        if (message == QStringLiteral(" ")) _waiting->showLoading();
        else _waiting->showError(message);
        _body->setCurrentIndex(0);
        return;
    }
    const bool firstShow = _body->currentIndex() == 0;
    _fillHeads();
    _fillCustomers();
    _fillSuppliers();
    _body->setCurrentIndex(1);
    if (firstShow) QTimer::singleShot(0, this, [self = QPointer<VoucherFormScreen>(this)] {
        if (self) self->_headField->setFocus();
    });
}

void VoucherFormScreen::_fillHeads() { widgets::fillRecordChoices(_headField, _heads, _accountHead); }

void VoucherFormScreen::_fillCustomers() {
    // A text typed and not picked stays as typed while the list is filled again. The customer
    // held is the entry of its uuid (customers the server has not accepted yet all lack an
    // id), or an entry of its own after the list when the list no longer offers it: the field
    // then marks the entry of the very customer held, and leaving it or Enter, which look for
    // an entry of the name shown, find that one and no namesake.
    const QString typed = _customerField->lineEdit()->text();
    {
        const QSignalBlocker block(_customerField);
        const QSignalBlocker quiet(_customerField->lineEdit()); // emptied and filled again: no edit
        widgets::fillRecordChoices(_customerField, _customers, _customer);
        _customerField->setEditText(_customer ? _customer->name : typed);
    }
    if (_customer) _customerPick->pick(_customer->name);
}

void VoucherFormScreen::_dropUnlistedCustomerEntry() {
    // Once the customer held is let go or another chosen, no entry stands for a customer the
    // list does not offer. The marked entry is a listed one by now (or none), so the text and
    // the entry marked stay as they are.
    if (_customerField->count() <= _customers.size()) return;
    const QSignalBlocker block(_customerField);
    const QSignalBlocker quiet(_customerField->lineEdit());
    _customerField->removeItem(_customerField->count() - 1);
}

void VoucherFormScreen::_fillSuppliers() { widgets::fillRecordChoices(_supplierField, _suppliers, _supplier); }

void VoucherFormScreen::_unmarkCustomerEntry() {
    // The drop-down no longer marks the customer let go, and keeps the text as typed: a name
    // typed in full then matches an entry again, and leaving the field picks it, as it picks
    // any other.
    QLineEdit* edit = _customerField->lineEdit();
    const QString typed = edit->text();
    const int cursor = edit->cursorPosition();
    const QSignalBlocker block(_customerField);
    const QSignalBlocker quiet(edit);
    _customerField->setCurrentIndex(-1);
    if (edit->text() != typed) {
        edit->setText(typed);
        edit->setCursorPosition(cursor);
    }
}

void VoucherFormScreen::_takeCustomerEntry(int entry) {
    // The drop-down's entries are the customers listed, in their order.
    if (entry < 0 || entry >= _customers.size()) return;
    const Customer& chosen = _customers[entry];
    if (_customer && _customer->uuid == chosen.uuid && _customerPick->isPicked()) return; // held already
    // The drop-down is inside its own change: it is not filled again, it shows the entry.
    _customer = chosen;
    _customerPick->pick(chosen.name);
    _dropUnlistedCustomerEntry();
    _customerTaken();
}

void VoucherFormScreen::_customerTaken() {
    widgets::showFieldMessage(_customerError, _customerField, QString());
    _supplier.reset();
    _fillSuppliers();
    QCoro::Task<void> lookup = loadBalance();
    Q_UNUSED(lookup);
}

void VoucherFormScreen::chooseAccountHead(const AccountHead& head) {
    _accountHead = head;
    _fillHeads();
}

void VoucherFormScreen::chooseCustomer(const Customer& customer) {
    _customer = customer;
    _fillCustomers();
    _customerTaken();
}

void VoucherFormScreen::chooseSupplier(const Supplier& supplier) {
    _supplier = supplier;
    _customer.reset();
    _customerPick->clear();
    widgets::showFieldMessage(_customerError, _customerField, QString());
    _fillCustomers();
    _fillSuppliers();
    QCoro::Task<void> lookup = loadBalance();
    Q_UNUSED(lookup);
}

void VoucherFormScreen::chooseDate(const QDate& day) {
    _date = QDateTime(day, QTime(0, 0));
    _dateField->setText(formats::dayMonthYear(_date));
    QCoro::Task<void> lookup = loadBalance();
    Q_UNUSED(lookup);
}

QCoro::Task<void> VoucherFormScreen::loadBalance() {
    const int serial = ++_lookupSerial;
    if (!_customer && !_supplier) {
        // No party (any more): a lookup still running for the one let go is not waited for.
        _balance = 0.0;
        _balanceLoading = false;
        _renderBalance();
        co_return;
    }
    _balanceLoading = true;
    _renderBalance();
    const std::optional<qint64> customerId = _customer ? _customer->id : std::nullopt;
    const std::optional<qint64> supplierId = _supplier ? _supplier->id : std::nullopt;
    const QString day = _date.date().toString(QStringLiteral("yyyy-MM-dd"));
    co_await _lookUp(serial, customerId, supplierId, day);
}

QCoro::Task<void> VoucherFormScreen::_lookUp(int serial, std::optional<qint64> customerId,
                                             std::optional<qint64> supplierId, QString date) {
    QPointer<VoucherFormScreen> self(this);
    std::optional<double> result;
    try {
        SummaryService service;
        result = co_await service.getBalance(customerId, supplierId, date);
    } catch (...) {
        QString error;
        try {
            throw;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
        std::cout << "Balance error: " << error.toStdString() << std::endl;
    }
    // The form closed, or a newer lookup started meanwhile: this answer is not shown.
    if (!self || serial != _lookupSerial) co_return;
    _balance = result;
    _balanceLoading = false;
    _renderBalance();
}

double afterBalance(double balance, int sign, double amount) {
    const Money typed = Money::of(amount);
    return (Money::of(balance) + (sign < 0 ? -typed : typed)).toDouble();
}

std::optional<double> VoucherFormScreen::_typedAmount() const {
    return formats::readNumber(_amountField->text());
}

void VoucherFormScreen::_renderBalance() {
    const double amount = _typedAmount().value_or(0.0);
    if (_balanceLoading) {
        _currentLine->setText(QStringLiteral("Loading balance..."));
        colourLine(_currentLine, std::nullopt);
    } else if (!_balance) {
        _currentLine->setText(QStringLiteral("Balance unavailable"));
        colourLine(_currentLine, -1);
    } else {
        _currentLine->setText(QStringLiteral("Current Balance: ") + rupees(*_balance));
        colourLine(_currentLine, *_balance);
    }
    // The second line follows the amount with the balance held (also while a lookup runs);
    // without a balance there is nothing to add the amount to.
    const std::optional<double> held = _balance;
    _afterLine->setVisible(held.has_value());
    if (held) {
        const double after = afterBalance(*held, _texts.afterSign, amount);
        _afterLine->setText(_texts.afterLabel + formats::amount(after));
        colourLine(_afterLine, after);
    }
}

void VoucherFormScreen::_renderSaving() {
    _saveFace->setBusy(_saving);
}

void VoucherFormScreen::save() {
    QCoro::Task<void> running = _save();
    Q_UNUSED(running);
}

QCoro::Task<void> VoucherFormScreen::_save() {
    if (_saving) co_return;
    // Validation: an amount is required and must be a number.
    const QString typed = _amountField->text().trimmed();
    const std::optional<double> amount = _typedAmount();
    // Like every money field, no negative amount and none too large to keep to the paisa.
    QString refusal;
    if (!amount) refusal = typed.isEmpty() ? QStringLiteral("Enter amount") : QStringLiteral("Enter a valid number");
    else if (*amount < 0) refusal = QStringLiteral("Amount cannot be negative");
    else if (!formats::fitsMoney(*amount)) refusal = formats::tooLargeMessage();
    if (!refusal.isEmpty()) {
        widgets::showFieldMessage(_amountError, _amountField, refusal);
        _amountField->setFocus();
        co_return;
    }
    widgets::showFieldMessage(_amountError, _amountField, QString());
    // The customer field shows the customer stored: the one picked, or none when it is empty
    // (an edit of the field has let the customer go already).
    if (_customerPick->state() == widgets::PickedName::State::typed) {
        widgets::showFieldMessage(_customerError, _customerField, QStringLiteral("Pick a customer from the list, or clear the field"));
        _customerField->setFocus();
        co_return;
    }
    widgets::showFieldMessage(_customerError, _customerField, QString());

    QPointer<VoucherFormScreen> self(this);
    _saving = true;
    _renderSaving();

    VoucherDraft draft;
    draft.id = _initial ? _initial->id : std::nullopt;
    draft.uuid = _initial ? _initial->uuid : QUuid::createUuid().toString(QUuid::WithoutBraces);
    draft.shopId = _initial ? _initial->shopId : std::nullopt;
    draft.accountHead = _accountHead;
    draft.customer = _customer;
    draft.supplier = _supplier;
    draft.amount = money::rounded(*amount);
    draft.date = _date;
    draft.note = _noteField->text();

    try {
        storeVoucher(draft, isEdit());
    } catch (...) {
        const QString error = state::exceptionMessage(std::current_exception());
        _saving = false;
        _renderSaving();
        widgets::showSnackBar(this, QStringLiteral("Save failed: ") + error);
        co_return;
    }
    try {
        co_await refreshList();
    } catch (...) {
        // The list shows its own failure; the voucher is stored.
    }
    if (!self) co_return;
    auto* nav = navigation::Navigator::of(this);
    QPointer<QWidget> below = nav;
    const QVariant result = resultOf(draft);
    std::function<void(QWidget*)> openPreview = previewOpener(draft);
    _saving = false;
    _renderSaving();
    if (!nav) co_return;
    nav->pop(result);
    // The preview opens above the list once the form has gone.
    QTimer::singleShot(0, nav, [below, openPreview] {
        if (below && openPreview) openPreview(below.data());
    });
}
