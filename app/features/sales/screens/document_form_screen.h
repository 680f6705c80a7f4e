#pragma once
// The form in which a sale, an estimate or a purchase is written or changed line by line. One
// form: SaleFormScreen, EstimateFormScreen and PurchaseFormScreen give it their parameter set
// (the party, texts, held-bill list, the payment asked, the prices offered) and their
// controller's numbering, storing and preview. The bill itself (lines, party, branch, number,
// date, discount, payment, totals, holding and resuming) is a BillSession the form shows.
//
// Wide windows (from 1024 px) show one page: header (customer or supplier, branch, number, date), the
// lines, the totals and Cancel / Resume / Hold / Save. Narrow windows show the held bills as
// chips, three step markers and one step at a time (header, lines, totals) over a bar with
// Hold, Previous and Next or Save.
//
// Rules kept beyond the plain form:
//  - A new document saved with a number a stored one already holds (deleted ones too; a held
//    bill keeps the number the form then gives the next bill) takes the branch's next number;
//    one saved with no number takes the branch's next number, or "LOCAL-" and the time.
//  - Save runs once: presses of Save and Hold while a save runs are ignored, in both layouts.
//  - A bill discount below 0, or "nan"/"inf", is refused under the field and nothing is saved
//    (with strict numbers any text that is no number is refused).
//  - A failed store write keeps the form as it was and shows the reason in a snack bar.
//  - Resuming a held bill over one that has lines asks first (the leave guard's question);
//    resuming while a stored document is edited is refused (it would be saved over it); an
//    entry that cannot be read is refused with a message and stays stored.
//  - The back action (app-bar back, Escape) asks first when the form holds anything; its
//    "Hold" closes the form only when the bill was held.
//  - An edit's payment dialog starts from the stored paid amount when the kind keeps one.
#include "core/navigation/navigator.h"
#include "features/account_head/account_head_model.h"
#include "features/branches/branch_model.h"
#include "features/customers/customer_model.h"
#include "features/supplier/supplier_model.h"
#include "features/sales/bill_lines.h"
#include "features/sales/bill_session.h"
#include "features/sales/held_bills.h"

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
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QHBoxLayout;
class QGridLayout;
class Spinner;
class CustomerController;
class SupplierController;
class BranchController;
class AccountHeadController;
class AuthController;

namespace listkit {
class BusyButtonFace;
class WaitingPage;
class LanguageMenuButton;
class SelectedLanguage;
} // namespace listkit
namespace widgets {
class AppBar;
class PickedName;
} // namespace widgets
namespace saleswidgets {
class DocumentLinesView;
class TotalsCard;
} // namespace saleswidgets

// Whom the document is with: a customer (sales, estimates) or a supplier (purchases).
enum class FormParty { customer, supplier };

// What the sale, estimate and purchase forms say and do differently.
struct DocumentFormKind {
    QString addTitle;     // "Add Sale"
    QString editTitle;    // "Edit Sale"
    QString unsavedTitle; // "Unsaved Sale"
    QString heldMessage;  // "Sale Held"
    const HeldBillKind* held = nullptr;
    bool asksPayment = false;    // the "Payment Details" dialog before saving
    bool asksAccountHead = true; // that dialog asks the account head paid into (sales)
    FormParty party = FormParty::customer;
    QString noun = QStringLiteral("bill"); // "sale": "Cannot resume a held sale while editing"
    PriceSide prices = PriceSide::sale;
    bool strictNumbers = false; // typed text that is no number is refused, not taken as 0
    bool enterMovesOn = false;  // the line dialog's Enter in "Qty" and "Price" moves on
    QString saveErrorPrefix = QStringLiteral("Save failed: ");

    QString partyLabel() const { return party == FormParty::supplier ? QStringLiteral("Supplier") : QStringLiteral("Customer"); }
    QString partyWord() const { return partyLabel().toLower(); }
};

// The values a save stores, common to both kinds.
struct DocumentDraft {
    std::optional<qint64> id;
    QString uuid;
    std::optional<qint64> shopId;
    std::optional<Customer> customer; // sales, estimates
    std::optional<Supplier> supplier; // purchases
    std::optional<Branch> branch;
    std::optional<AccountHead> accountHead; // sales
    QString number;
    QDateTime date;
    double paidAmount = 0; // sales, purchases
    // An edited purchase: the paid amount stored with it, where the payment dialog starts.
    std::optional<double> storedPaid;
    double subtotal = 0;
    double discount = 0;
    double total = 0;
    QList<DocumentItemUI> items;
    // Estimates: the server's conversion marks, carried through an edit.
    bool isConverted = false;
    std::optional<qint64> convertedSaleId;
};

class DocumentFormScreen : public QWidget, public navigation::BackActionHandler {
    Q_OBJECT
public:
    ~DocumentFormScreen() override;

    bool isEdit() const { return _initial.has_value(); }
    const DocumentFormKind& kind() const { return _kind; }

    // State: the bill on screen (lines, parties, number, date, discount, payment, totals,
    // holding and resuming).
    BillSession* session() const { return _bill; }
    const QList<DocumentItemUI>& items() const { return _bill->lines(); }
    double subtotal() const { return _bill->totals().subtotal; }
    double total() const { return _bill->totals().total; }
    const std::optional<Customer>& selectedCustomer() const { return _bill->customer(); }
    const std::optional<Supplier>& selectedSupplier() const { return _bill->supplier(); }
    const std::optional<Branch>& selectedBranch() const { return _bill->branch(); }
    const std::optional<AccountHead>& selectedAccountHead() const { return _bill->accountHead(); }
    QString number() const { return _bill->number(); }
    QDateTime date() const { return _bill->date(); }
    QString language() const { return _language; }
    bool isSaving() const { return _bill->saving(); }
    bool isWide() const { return _wide; }
    int currentStep() const { return _step; }
    // The text shown instead of the form while a list loads ("" when the form shows,
    // "loading" while a spinner shows, else the error text).
    QString bodyMessage() const;

    // Widgets, for the keyboard and for tests. The party field is the customer's or the
    // supplier's, after the kind.
    widgets::AppBar* appBar() const { return _bar; }
    QLineEdit* customerField() const { return _customerField; }
    QPushButton* customerAddButton() const { return _customerAdd; }
    QLineEdit* partyField() const { return _customerField; }
    QPushButton* partyAddButton() const { return _customerAdd; }
    QComboBox* branchField() const { return _branchField; }
    QWidget* branchRow() const { return _branchRow; }
    QLineEdit* numberField() const { return _numberField; }
    QLabel* numberLabel() const { return _numberLabel; }
    QLineEdit* dateField() const { return _dateField; }
    QPushButton* addItemButton() const { return _addItem; }
    saleswidgets::DocumentLinesView* linesView() const { return _lines; }
    QLabel* noItemsLabel() const { return _noItems; }
    saleswidgets::TotalsCard* totalsCard() const { return _totals; }
    QPushButton* cancelButton() const { return _cancel; }
    QPushButton* resumeButton() const { return _resume; }
    QPushButton* holdButton() const { return _hold; }
    QPushButton* saveButton() const { return _save; }
    QWidget* holdStrip() const { return _strip; }
    QList<QPushButton*> holdChips() const;
    QList<QPushButton*> stepMarkers() const { return _markers; }
    QPushButton* stepHoldButton() const { return _stepHold; }
    QPushButton* previousButton() const { return _previous; }
    QPushButton* nextButton() const { return _next; }
    QPushButton* stepSaveButton() const { return _stepSave; }

    // What the user's choices do.
    void chooseCustomer(const Customer& customer);
    void chooseSupplier(const Supplier& supplier);
    void chooseBranch(const Branch& branch);
    void chooseDate(const QDate& day);
    void setCurrentStep(int step);
    // Adds a line as "Add Item" does (merging the same product in the same unit).
    void addLine(const DocumentItemUI& line);
    void replaceLine(int row, const DocumentItemUI& line);
    void removeItem(int row);
    // The customer (supplier) list's suggestions for the field's text now.
    QStringList customerSuggestions() const;
    QStringList partySuggestions() const { return customerSuggestions(); }

    // Held bills.
    bool holdBill();
    void resumeHeld(const HeldEntry& entry);

    // The back action: asks when the form holds anything.
    void onBackAction() override;

public slots:
    void openAddItem();
    void openEditItem(int row);
    void showHoldList();
    // Checks, asks for the payment (sales), stores, refreshes the list, closes with the
    // document and opens its preview.
    void save();

protected:
    DocumentFormScreen(DocumentFormKind kind, std::optional<DocumentDraft> initial, QWidget* parent);

    // Watches the lists and starts the form (called by the kind's form once it exists).
    void start();

    // The branch's next number; none when the controller yields none. Throws on failure.
    virtual std::optional<QString> nextNumber(qint64 branchId) = 0;
    // Whether a stored document (deleted ones too) holds `number`.
    virtual bool numberTaken(const QString& number) = 0;
    // Stores the document through the kind's controller (throws on failure).
    virtual void store(const DocumentDraft& draft, bool isEdit) = 0;
    virtual QCoro::Task<void> refreshList() = 0;
    virtual QVariant resultOf(const DocumentDraft& draft) const = 0;
    // Opens the document's preview on `navigator` (the form has gone by then).
    virtual std::function<void(navigation::Navigator*)> previewOpener(const DocumentDraft& draft) const = 0;

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> _saveRun();
    QCoro::Task<void> _addItemRun(std::optional<Product> chosen, QString qty, QString discount);
    QCoro::Task<void> _editItemRun(int row);
    QCoro::Task<void> _holdListRun();
    QCoro::Task<void> _resumeRun(HeldEntry entry);
    QCoro::Task<void> _backRun();
    QCoro::Task<void> _addParty();
    QCoro::Task<void> _addBranch();
    void _build();
    void _buildHeader();
    void _buildWide();
    void _buildNarrow();
    void _applyLayout();
    void _renderBody();
    void _renderLines();
    void _renderSaving();
    void _renderStrip();
    void _renderSteps();
    void _fillBranches();
    void _presetBranch();
    void loadNextInvoice();
    void _setNumber(const QString& number);
    // Shows what the session put in place by itself (a hold, a resume).
    void _showBill();
    // The party field shows the bill's party, as picked (empty without one).
    void _showParty();
    void _renderTotals();
    QString _role() const;
    void _leave();
    std::optional<AccountHead> _headById(std::optional<qint64> id) const;
    QStringList _partyNames() const;
    void _chooseParty(int row);
    bool _isSupplier() const { return _kind.party == FormParty::supplier; }
    QString _newNumber() const;

    DocumentFormKind _kind;
    std::optional<DocumentDraft> _initial;
    BillSession* _bill = nullptr;
    bool _wide = true;
    bool _layoutChosen = false;
    bool _leaving = false;
    int _step = 0;
    QString _language = QStringLiteral("en");
    bool _branchPresetDone = false;

    QList<Customer> _customers;
    QList<Supplier> _suppliers;
    QList<Branch> _branches;
    QList<AccountHead> _heads;
    std::shared_ptr<CustomerController> _customerList;
    std::shared_ptr<SupplierController> _supplierList;
    std::shared_ptr<BranchController> _branchList;
    std::shared_ptr<AccountHeadController> _headList;
    std::shared_ptr<AuthController> _auth;
    std::function<QString()> _pendingMessage;
    std::shared_ptr<listkit::SelectedLanguage> _selectedLanguage;

    widgets::AppBar* _bar = nullptr;
    listkit::LanguageMenuButton* _languageButton = nullptr;
    QStackedWidget* _body = nullptr;
    listkit::WaitingPage* _waiting = nullptr;
    // Cards moved between the wide page and the steps.
    QWidget* _headerCard = nullptr;
    QWidget* _itemsCard = nullptr;
    QWidget* _totalsCardFrame = nullptr;
    QGridLayout* _headerGrid = nullptr;
    QWidget* _customerRow = nullptr;
    QLineEdit* _customerField = nullptr;
    widgets::PickedName* _partyPick = nullptr;
    QPushButton* _customerAdd = nullptr;
    QWidget* _branchRow = nullptr;
    QComboBox* _branchField = nullptr;
    QPushButton* _branchAdd = nullptr;
    QWidget* _numberRow = nullptr;
    QLabel* _numberLabel = nullptr;
    QLineEdit* _numberField = nullptr;
    QWidget* _dateRow = nullptr;
    QLineEdit* _dateField = nullptr;
    QPushButton* _addItem = nullptr;
    saleswidgets::DocumentLinesView* _lines = nullptr;
    QLabel* _noItems = nullptr;
    QStackedWidget* _linesStack = nullptr;
    saleswidgets::TotalsCard* _totals = nullptr;
    // Wide page.
    QWidget* _widePage = nullptr;
    QVBoxLayout* _wideColumn = nullptr;
    QPushButton* _cancel = nullptr;
    QPushButton* _resume = nullptr;
    QPushButton* _hold = nullptr;
    QPushButton* _save = nullptr;
    std::unique_ptr<listkit::BusyButtonFace> _saveFace;
    // Narrow page.
    QWidget* _narrowPage = nullptr;
    QWidget* _strip = nullptr;
    QHBoxLayout* _stripRow = nullptr;
    QList<QPushButton*> _chips;
    QList<QPushButton*> _markers;
    QStackedWidget* _steps = nullptr;
    QList<QVBoxLayout*> _stepColumns;
    QPushButton* _stepHold = nullptr;
    QPushButton* _previous = nullptr;
    QPushButton* _next = nullptr;
    QPushButton* _stepSave = nullptr;
};

// Opens the customer's, supplier's or branch's add form over `from` and completes with the
// stored record, or none when it was left without saving.
QCoro::Task<std::optional<Customer>> openCustomerForm(QWidget* from);
QCoro::Task<std::optional<Supplier>> openSupplierForm(QWidget* from);
QCoro::Task<std::optional<Branch>> openBranchForm(QWidget* from);
