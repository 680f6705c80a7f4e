#pragma once
// The counter billing screen ("POS Billing"), once for every kind rung up at the counter:
// SalePosScreen and EstimatePosScreen are this screen with their kind's parameter set
// (CounterKind): held list, texts, whether the payment is recorded, and the door to the
// kind's controller (CounterDocuments). The bill rung up (cart lines, customer, branch, number,
// payment, totals, holding and resuming) is a BillSession the screen shows; the cart's views
// follow it row by row.
//
// Layout: the top bar (customer, branch for shop admins, Hold, Resume), "Search / Scan", the
// category chips and the product grid; from 700 px of width the cart pane with the total and
// PAY at the right, below 700 px a floating total button with the line count that opens the
// cart as a modal panel.
//
// Keyboard: focus starts in "Search / Scan"; Down enters the grid, where arrows move, Enter
// adds the focused product and typing goes back to the search; Tab reaches the cart, where
// + and - change the quantity, Delete removes and Enter opens "Edit". F2 customer, F3 branch,
// F8 Hold, F9 Resume, F12 PAY (shown in their tooltips); Esc and the bar's back button ask
// before an unfinished bill is left (also when the screen stands inside a route guard).
//
// Beyond the plain screen:
//  - PAY is ignored while a payment runs, so two presses never store two documents.
//  - The number is taken afresh from the branch's numbering when the bill is stored, so a
//    number given meanwhile is never given twice; without one it is "LOCAL-" and the time.
//  - A failed store write shows its reason in a snack bar; the bill stays.
//  - Records are matched by uuid first, then by server id (never two absent ids).
#include "core/navigation/navigator.h"
#include "features/account_head/account_head_model.h"
#include "features/branches/branch_model.h"
#include "features/categories/category_model.h"
#include "features/customers/customer_model.h"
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

#include <QDialog>
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class PosCartModel;
class PosCartView;
class PosProductGrid;
class PosProductModel;
namespace widgets { class AppBar; }

// What PAY stores, before the kind makes its record of it.
struct CounterBill {
    QString uuid;
    std::optional<Customer> customer;
    std::optional<Branch> branch;
    std::optional<AccountHead> accountHead;
    QString number;
    QDateTime date;
    double paidAmount = 0;
    double subtotal = 0;
    double total = 0;
    QList<DocumentItemUI> items;
    qint64 updatedAt = 0;
};

// The kind's controller as the counter uses it.
class CounterDocuments {
public:
    virtual ~CounterDocuments() = default;
    // The branch's next number; none when the numbering yields none. Throws on failure.
    virtual std::optional<QString> nextNumber(qint64 branchId) = 0;
    // Builds the kind's record and writes it to the local store; gives the record. Throws
    // when the store write fails.
    virtual QVariant store(const CounterBill& bill) = 0;
    virtual QCoro::Task<void> refresh() = 0;
    // What opens the record's preview on a navigator once the counter has gone.
    virtual std::function<void(QWidget* navigator)> previewOpener(const QVariant& record) const = 0;
};

struct CounterKind {
    const HeldBillKind* held = nullptr;
    QString leaveTitle;      // "Unsaved Sale"
    bool recordsPayment = true; // sales: a head is required, head and paid amount are stored
    // Makes the door to the kind's controller; the screen watches the controller through it.
    std::function<std::unique_ptr<CounterDocuments>(QObject* screen)> documents;
};

class CounterScreen : public QWidget, public navigation::BackActionHandler {
    Q_OBJECT
public:
    explicit CounterScreen(CounterKind kind, QWidget* parent = nullptr);
    ~CounterScreen() override;

    // The form that adds a customer on the spot (it closes with the stored Customer); the
    // customer form unless set; none: "New Customer" is not offered.
    using CustomerFormFactory = std::function<QWidget*()>;
    static void setCustomerFormFactory(CustomerFormFactory factory);

    // State.
    const QList<DocumentItemUI>& items() const;
    // The bill on screen: lines, parties, number, payment, totals, holding and resuming.
    BillSession* session() const { return _bill; }
    const std::optional<Customer>& selectedCustomer() const { return _bill->customer(); }
    const std::optional<Branch>& selectedBranch() const { return _bill->branch(); }
    const std::optional<Category>& selectedCategory() const { return _category; }
    const std::optional<AccountHead>& selectedAccountHead() const { return _bill->accountHead(); }
    QString invoiceText() const { return _bill->number(); }
    double subtotal() const { return _bill->totals().subtotal; }
    double total() const { return _bill->totals().total; }
    double paidAmount() const { return _bill->paidAmount(); }
    QString selectedLang() const { return _lang; }
    bool saving() const { return _bill->saving(); }
    bool isWide() const;
    // What stands in place of the screen's body: "" with the body, "Error" when the products
    // could not be read, or "empty" while the customers or branches are not loaded.
    QString bodyState() const;

    // Widgets, for tests and the keyboard.
    QLineEdit* searchField() const { return _search; }
    PosProductGrid* productGrid() const { return _grid; }
    PosProductModel* productModel() const { return _products; }
    PosCartView* cartView() const { return _cartView; }
    QListView* categoryChips() const { return _chips; }
    QLabel* categoryMessage() const { return _categoryMessage; }
    QPushButton* customerButton() const { return _customerButton; }
    QPushButton* branchButton() const { return _branchButton; }
    QPushButton* holdButton() const { return _holdButton; }
    QPushButton* resumeButton() const { return _resumeButton; }
    QPushButton* payButton() const { return _payButton; }
    QLabel* totalLabel() const { return _totalLabel; }
    QLabel* noItemsLabel() const { return _noItems; }
    QToolButton* cartButton() const { return _cartButton; }
    widgets::AppBar* appBar() const { return _bar; }
    // The open cart panel of narrow windows, or null.
    QDialog* cartSheet() const { return _sheet; }

    // Operations of the screen.
    void addProduct(const Product& product);
    void removeItem(int row);
    void increment(int row);
    void decrement(int row);
    void calculateTotals();
    void chooseCategory(const std::optional<Category>& category);
    void chooseCustomer(const Customer& customer);
    void chooseBranch(const Branch& branch);
    void loadNextInvoice();
    // Parks the bill; false (and the bill stays) when it cannot be held.
    bool holdSale();
    void showHoldList();
    // Takes the held bill; over a bill with lines it asks first ("Replace the current bill?":
    // Cancel keeps the bill, Hold parks it first, Discard drops it).
    void loadHeldSale(const HeldEntry& entry);
    // The leave guard: closes, or asks "Unsaved Sale" first.
    void onBackPressed();
    void onBackAction() override { onBackPressed(); }
    // Opens "Edit Item" for the line at `row` (over `over`, the cart panel or the screen).
    void editItem(int row, QWidget* over = nullptr);
    void selectCustomer();
    void selectBranch();
    void openCartSheet();

public slots:
    // PAY: checks, the payment dialog, then the store write, the close and the preview.
    void pay();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> _pay(QPointer<QDialog> sheet);
    QCoro::Task<void> _initBranchAndInvoice();
    QCoro::Task<void> _addCustomer(QPointer<QDialog> picker);
    QCoro::Task<void> _editItemRun(int row, QPointer<QWidget> over);
    QCoro::Task<void> _selectCustomerRun();
    QCoro::Task<void> _selectBranchRun();
    QCoro::Task<void> _holdListRun();
    QCoro::Task<void> _backRun();
    QCoro::Task<void> _resumeRun(HeldEntry entry);
    void _build();
    void _readProducts();
    void _renderBody();
    void _renderCategories();
    void _renderTotals();
    void _renderTopBar();
    void _placeCartButton();
    void _closeScreen();
    void _setLanguage(const QString& code);
    QList<AccountHead> _heads() const;
    QList<Customer> _customers() const;
    QList<Branch> _branches() const;
    bool _isShopAdmin() const;

    BillDirectory _directory(const HeldBill& bill) const;

    CounterKind _kind;
    BillSession* _bill;
    std::unique_ptr<CounterDocuments> _documents;
    struct Lists;
    std::unique_ptr<Lists> _lists;

    std::optional<Category> _category;
    QList<Category> _categoryList;
    QString _lang = QStringLiteral("en");
    bool _firstShow = true;

    widgets::AppBar* _bar;
    QStackedWidget* _body;
    QLabel* _bodyMessage;
    QWidget* _content;
    QWidget* _cartPane;
    QPushButton* _customerButton;
    QPushButton* _branchButton;
    QPushButton* _holdButton;
    QPushButton* _resumeButton;
    QLineEdit* _search;
    QStackedWidget* _gridArea;
    QLabel* _categoryMessage;
    QListView* _chips;
    PosProductModel* _products;
    PosProductGrid* _grid;
    PosCartModel* _cart;
    PosCartView* _cartView;
    QStackedWidget* _cartStack;
    QLabel* _noItems;
    QLabel* _totalLabel;
    QPushButton* _payButton;
    QToolButton* _cartButton;
    QPointer<QDialog> _sheet;
};
