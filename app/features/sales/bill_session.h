#pragma once
// The bill being written, behind both screens that write one: the sale, estimate and purchase
// form and the counter. It holds the lines, the party (customer or supplier) and branch, the
// number and date, the bill discount as typed, the payment (account head, paid amount) and the
// totals, and it knows the rules of holding a bill, resuming a held one and leaving: the
// screens show it and ask their questions through it, so these rules are written once.
//
// The kind says how a screen keeps its bills:
//  - the form holds its bill in the form's shape (number, date, bill discount and the
//    products' names in the form's language) and a hold clears the bill with its party;
//  - the counter holds parties and lines only, keeps its party and branch after a hold, and
//    counts no bill discount.
// A bill that is being stored (saving) is never held, replaced or left.
//
// Questions (leave the bill? replace it by a held one?) are asked through the screen's asker,
// a coroutine giving stay, hold or discard; lines are never dropped without one. Messages for
// the user (refusals, "Held") come out of `notice`.
#include "features/account_head/account_head_model.h"
#include "features/branches/branch_model.h"
#include "features/customers/customer_model.h"
#include "features/sales/bill_lines.h"
#include "features/sales/held_bills.h"
#include "features/supplier/supplier_model.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct BillSessionKind {
    const HeldBillKind* held = nullptr;
    bool form = true;           // the form's shape (see above); false: the counter's
    bool supplierParty = false; // purchases: the party is a supplier
    QString partyMissing;       // "Select customer and branch" / "Select customer & branch"
    QString nothingToHold;      // "Nothing to hold" / "No items"
    QString heldMessage;        // "Sale Held" / "Held"
};

// What the user answered to a question about the bill on screen.
enum class BillChoice { stay, hold, discard };
// Which question: leaving the bill, or replacing it by a held one.
enum class BillQuestion { leave, replace };

// The lists a held bill's references are found in again.
struct BillDirectory {
    QList<Product> products;
    QList<Customer> customers;
    QList<Supplier> suppliers;
    QList<Branch> branches;

    // The products of a held bill's lines, read from the store by uuid, else by server id:
    // the screens resume a bill without reading the catalogue.
    static QList<Product> productsOf(const HeldBill& bill);
};

class BillSession : public QObject {
    Q_OBJECT
public:
    using Asker = std::function<QCoro::Task<BillChoice>(BillQuestion)>;

    explicit BillSession(BillSessionKind kind, QObject* parent = nullptr);

    const BillSessionKind& kind() const { return _kind; }
    // How the screen asks its questions; without one every question is answered "stay".
    void setAsker(Asker asker) { _asker = std::move(asker); }

    // Lines. Every path that puts or changes a line holds it to the line dialog's rule: the
    // quantity in thousandths, the discount capped at the line's value (quantity × price).
    const QList<DocumentItemUI>& lines() const { return _lines; }
    // Adds the line, merged into the first line of the same product in the same unit. A merge
    // that would take that line past the largest quantity a line may hold, or its amount past
    // what fits, is refused: false, the bill as it was and the reason in `notice`.
    bool addLine(DocumentItemUI line);
    // One unit of the product in its base unit at its sale price (merged likewise).
    bool addProduct(const Product& product);
    void replaceLine(int row, DocumentItemUI line);
    void removeLine(int row);
    // +1; -1 above a quantity of 1, else the line goes. A step up past the largest quantity a
    // line may hold (or making its amount too large) is refused as a merge is.
    bool increment(int row);
    void decrement(int row);
    void setLines(QList<DocumentItemUI> lines);

    // Parties, number and date.
    const std::optional<Customer>& customer() const { return _customer; }
    const std::optional<Supplier>& supplier() const { return _supplier; }
    const std::optional<Branch>& branch() const { return _branch; }
    bool hasParty() const { return _customer || _supplier; }
    QString partyName() const;
    void setCustomer(std::optional<Customer> customer);
    void setSupplier(std::optional<Supplier> supplier);
    void setBranch(std::optional<Branch> branch);
    QString number() const { return _number; }
    void setNumber(const QString& number);
    QDateTime date() const { return _date; }
    void setDate(const QDateTime& date) { _date = date; }
    // The language the form names products in when it holds a bill.
    void setLanguage(const QString& code) { _language = code; }

    // The bill discount as typed (forms only) and the payment.
    QString discountText() const { return _discountText; }
    void setDiscountText(const QString& text);
    const std::optional<AccountHead>& accountHead() const { return _accountHead; }
    void setAccountHead(std::optional<AccountHead> head) { _accountHead = std::move(head); }
    double paidAmount() const { return _paidAmount; }
    void setPaidAmount(double paid) { _paidAmount = paid; }

    // Totals, recomputed on every change of the lines or the discount.
    const BillTotals& totals() const { return _totals; }
    void recalculate();

    // Whether a bill is on screen (lines, a party, a branch or a number).
    bool hasBill() const;
    // While a bill is stored nothing holds, replaces or leaves it.
    bool saving() const { return _saving; }
    void setSaving(bool saving) { _saving = saving; }

    // Parks the bill; false (and the bill stays, with the reason in `notice`) when it cannot
    // be held: no party or branch, no lines, a save running, or the store refusing.
    bool hold();
    // Takes the held bill: over lines it asks first (stay keeps the bill and the entry, hold
    // parks the bill first and gives up when that is refused). Gives whether the bill was
    // taken; its entry then leaves the held list.
    QCoro::Task<bool> resume(HeldEntry entry, BillDirectory directory);
    // Whether the screen may close: at once without a bill, else after the question (a
    // refused hold keeps the bill and the screen).
    QCoro::Task<bool> leave();
    // Ends the bill after it was stored: no lines, party, payment.
    void clearAfterSave();

signals:
    // Lines, for models that show them row by row; every change ends with totalsChanged.
    void lineInserted(int row);
    void lineChanged(int row);
    void lineRemoved(int row);
    void linesReset();
    void totalsChanged();
    // The session put another bill in place by itself (a hold cleared it, a resume took a
    // held one): party, branch, number, date and discount are to be shown afresh.
    void billReplaced();
    void notice(const QString& text, bool error);

private:
    QCoro::Task<BillChoice> _ask(BillQuestion question);
    void _take(const HeldBill& bill, const BillDirectory& directory);
    void _changedLine(int row);

    BillSessionKind _kind;
    Asker _asker;
    QList<DocumentItemUI> _lines;
    std::optional<Customer> _customer;
    std::optional<Supplier> _supplier;
    std::optional<Branch> _branch;
    QString _number;
    QDateTime _date = QDateTime::currentDateTime();
    QString _language = QStringLiteral("en");
    QString _discountText = QStringLiteral("0");
    std::optional<AccountHead> _accountHead;
    double _paidAmount = 0;
    BillTotals _totals;
    bool _saving = false;
};
