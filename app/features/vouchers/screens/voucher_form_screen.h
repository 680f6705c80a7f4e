#pragma once
// The voucher form: enters a new receipt or payment, or changes a stored one. One amount on
// one date against an account head and at most one party (a customer or a supplier); while
// the party and the date are chosen the form shows the party's balance up to that date as
// the server reports it, and the balance the voucher will leave.
//
// VoucherFormScreen is the one form; ReceiptFormScreen and PaymentFormScreen are it with the
// receipt or payment row of the texts and the kind's controller and preview
// (voucher_form_for.h).
//
// Rules kept here beyond the plain form:
//  - Amount: empty shows "Enter amount"; text that is no finite number shows
//    "Enter a valid number"; nothing is stored then.
//  - Customer: the entry chosen in the drop-down (by its list, keys, wheel or proposals, or an
//    exact name entered) while the field shows its name; between namesakes, the entry chosen.
//    Erasing the field lets it go (the balance lines go back to those of no party) and the
//    voucher is stored without one; other text that no pick put there is refused under the
//    field at Save.
//  - Account head, customer and supplier: the one held stays shown, as an entry of its own,
//    when its list no longer offers it; passing through the customer field never swaps it for
//    a namesake.
//  - Only the newest balance lookup may set the balance; an overtaken answer is dropped.
//  - A lookup that fails shows "Balance unavailable" and no second line (a party without a
//    row still shows 0.00).
//  - A store failure on Save keeps the form as it was and shows the error in a snack bar.
#include "features/account_head/account_head_model.h"
#include "features/customers/customer_model.h"
#include "features/supplier/supplier_model.h"

#include <QDateTime>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QStackedWidget;
class Spinner;
namespace listkit {
class BusyButtonFace;
class WaitingPage;
} // namespace listkit
namespace widgets {
class PickedName;
}

// What the receipt and payment forms say differently.
struct VoucherFormTexts {
    QString addTitle;    // "Add Receipt"
    QString editTitle;   // "Edit Receipt"
    QString afterLabel;  // "After Receipt: ₹ "
    int afterSign = 1;   // the second line shows balance + sign × amount
};

// The form's second balance line: balance + sign × amount, both taken in paise, so the line
// shown is the shown balance plus or less the amount shown.
double afterBalance(double balance, int sign, double amount);

// The fields the form edits, common to both kinds.
struct VoucherDraft {
    std::optional<qint64> id;
    QString uuid;
    std::optional<qint64> shopId;
    std::optional<AccountHead> accountHead;
    std::optional<Customer> customer;
    std::optional<Supplier> supplier;
    double amount = 0;
    QDateTime date;
    QString note;
};

class VoucherFormScreen : public QWidget {
    Q_OBJECT
public:
    ~VoucherFormScreen() override;

    bool isEdit() const { return _initial.has_value(); }

    // The chosen values.
    const std::optional<AccountHead>& chosenAccountHead() const { return _accountHead; }
    const std::optional<Customer>& chosenCustomer() const { return _customer; }
    const std::optional<Supplier>& chosenSupplier() const { return _supplier; }
    QDateTime chosenDate() const { return _date; }
    // The balance shown; none while a lookup failed.
    std::optional<double> balance() const { return _balance; }
    bool balanceLoading() const { return _balanceLoading; }
    bool saving() const { return _saving; }

    // Widgets, for tests and for the keyboard.
    QComboBox* accountHeadField() const { return _headField; }
    QComboBox* customerField() const { return _customerField; }
    // The refusal under the customer field of a text that names no customer picked.
    QLabel* customerError() const { return _customerError; }
    QComboBox* supplierField() const { return _supplierField; }
    QLineEdit* dateField() const { return _dateField; }
    QLineEdit* amountField() const { return _amountField; }
    QLabel* amountError() const { return _amountError; }
    QLabel* currentBalanceLine() const { return _currentLine; }
    QLabel* afterBalanceLine() const { return _afterLine; }
    QLineEdit* noteField() const { return _noteField; }
    QPushButton* cancelButton() const { return _cancel; }
    QPushButton* saveButton() const { return _saveButton; }
    // The text shown in place of the form while a party list loads or failed ("" with the form).
    QString bodyMessage() const;

    // What the user's choices do (the drop-downs call these).
    void chooseAccountHead(const AccountHead& head);
    void chooseCustomer(const Customer& customer);
    void chooseSupplier(const Supplier& supplier);
    // A date returned by the date dialog: the start of that day, then a balance lookup.
    void chooseDate(const QDate& day);

    // Looks the balance of the chosen party up; only the newest lookup sets it.
    QCoro::Task<void> loadBalance();

public slots:
    // Validates, stores, refreshes the list, closes with the record and opens its preview.
    void save();

protected:
    VoucherFormScreen(VoucherFormTexts texts, std::optional<VoucherDraft> initial, QWidget* parent);

    // Connects the party lists (called by the kind's form once it exists).
    void start();
    // Stores the voucher through the kind's controller (throws on failure).
    virtual void storeVoucher(const VoucherDraft& draft, bool isEdit) = 0;
    // Awaits the kind's list refresh.
    virtual QCoro::Task<void> refreshList() = 0;
    // The record as the form's result.
    virtual QVariant resultOf(const VoucherDraft& draft) const = 0;
    // What opens the voucher's preview on a navigator once the form has gone (it must not
    // need the form).
    virtual std::function<void(QWidget* navigator)> previewOpener(const VoucherDraft& draft) const = 0;

private:
    QCoro::Task<void> _save();
    QCoro::Task<void> _lookUp(int serial, std::optional<qint64> customerId, std::optional<qint64> supplierId,
                              QString date);
    void _buildForm();
    void _renderBody();
    void _fillHeads();
    void _fillCustomers();
    void _unmarkCustomerEntry();
    // Removes the entry of its own of a customer the list does not offer.
    void _dropUnlistedCustomerEntry();
    // The customer of the drop-down's entry `entry`, chosen in the drop-down itself.
    void _takeCustomerEntry(int entry);
    // A customer is held now: no refusal under the field, no supplier, and its balance.
    void _customerTaken();
    void _fillSuppliers();
    void _renderBalance();
    void _renderSaving();
    // The Amount field read as a number: none for empty or no number.
    std::optional<double> _typedAmount() const;

    VoucherFormTexts _texts;
    std::optional<VoucherDraft> _initial;
    std::optional<AccountHead> _accountHead;
    std::optional<Customer> _customer;
    std::optional<Supplier> _supplier;
    QDateTime _date;
    std::optional<double> _balance = 0.0;
    bool _balanceLoading = false;
    bool _saving = false;
    int _lookupSerial = 0;

    QList<AccountHead> _heads;
    QList<Customer> _customers;
    QList<Supplier> _suppliers;
    std::shared_ptr<QObject> _headList, _customerList, _supplierList; // keep the party lists watched
    std::function<QString()> _pendingMessage;

    QStackedWidget* _body = nullptr;
    listkit::WaitingPage* _waiting = nullptr;
    QComboBox* _headField = nullptr;
    QComboBox* _customerField = nullptr;
    widgets::PickedName* _customerPick = nullptr;
    QLabel* _customerError = nullptr;
    QComboBox* _supplierField = nullptr;
    QLineEdit* _dateField = nullptr;
    QLineEdit* _amountField = nullptr;
    QLabel* _amountError = nullptr;
    QLabel* _currentLine = nullptr;
    QLabel* _afterLine = nullptr;
    QLineEdit* _noteField = nullptr;
    QPushButton* _cancel = nullptr;
    QPushButton* _saveButton = nullptr;
    std::unique_ptr<listkit::BusyButtonFace> _saveFace;
};
