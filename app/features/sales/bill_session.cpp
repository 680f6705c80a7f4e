/*
 * Holds one bill while it is written and keeps its lines, totals and listeners in step. A line
 * edit changes the list, settles the line where its values changed, signals the row and then
 * recalculates, which signals the totals. Replacing the whole bill signals a reset of the lines,
 * then the totals, then billReplaced. Hold and resume move a bill to and from the held list.
 * Resume and leave may wait for the user's answer, so they check the session again afterwards.
 */
#include "features/sales/bill_session.h"

#include "core/format/formats.h"
#include "core/state/async_value.h"
#include "core/state/provider.h"
#include "features/products/product_repository_mobile.h"

#include <QPointer>

#include <algorithm>

BillSession::BillSession(BillSessionKind kind, QObject* parent) : QObject(parent), _kind(std::move(kind)) {
    recalculate();
}

// ---- lines ----

namespace {
// Every line the bill takes, by whatever path (added, merged, stepped, edited, resumed), holds
// to the line dialog's rule: its quantity in thousandths (see Quantity) and its discount from 0
// up to quantity × price. A discount above the line's value is capped at that value rather
// than the step refused: a Decrease, a unit change or a resumed bill then leaves the line at
// ₹0.00 and never below it, and never lowers what the other lines cost.
void settle(DocumentItemUI& line) {
    // The order matters: the cap is worked out from the rounded quantity, and the total from the
    // capped discount. At price 50 with discount 80, quantity 2 is worth 100 and keeps the 80;
    // stepped down to 1 it is worth 50, so the discount becomes 50 and the total 0.
    line.qty = quantity::rounded(line.qty);
    // A negative price would give an upper bound below zero, and std::clamp is undefined when its
    // bounds are reversed.
    const Money value = std::max(Money::of(line.price).times(line.qty), Money());
    line.discount = std::clamp(Money::of(line.discount), Money(), value).toDouble();
    line.calculate();
}
} // namespace

// The row must exist; callers check it. The row is signalled before the totals.
void BillSession::_changedLine(int row) {
    settle(_lines[row]);
    emit lineChanged(row);
    recalculate();
}

bool BillSession::addLine(DocumentItemUI line) {
    settle(line);
    int merged = -1;
    // addOrMerge does not say which row it grew, so the same first match is looked up beforehand,
    // while the line has not yet been moved from.
    for (int row = 0; row < _lines.size() && merged < 0; ++row)
        if (_lines.at(row).sameProductAndUnit(line)) merged = row;
    if (const auto refusal = addOrMerge(_lines, std::move(line))) {
        emit notice(*refusal, false);
        return false;
    }
    if (merged >= 0) {
        _changedLine(merged);
        return true;
    }
    emit lineInserted(int(_lines.size()) - 1);
    recalculate();
    return true;
}

bool BillSession::addProduct(const Product& product) { return addLine(lineOfProduct(product)); }

// The edited line keeps its row even when it now matches another line; nothing is merged here.
void BillSession::replaceLine(int row, DocumentItemUI line) {
    if (row < 0 || row >= _lines.size()) return;
    _lines[row] = std::move(line);
    _changedLine(row);
}

void BillSession::removeLine(int row) {
    if (row < 0 || row >= _lines.size()) return;
    _lines.removeAt(row);
    emit lineRemoved(row);
    recalculate();
}

bool BillSession::increment(int row) {
    if (row < 0 || row >= _lines.size()) return false;
    // A refused growth leaves the line untouched, so there is no row to signal.
    if (const auto refusal = growQuantity(_lines[row], Quantity::of(1))) {
        emit notice(*refusal, false);
        return false;
    }
    _changedLine(row);
    return true;
}

void BillSession::decrement(int row) {
    if (row < 0 || row >= _lines.size()) return;
    const Quantity qty = Quantity::of(_lines[row].qty);
    // A quantity of 1 or less removes the line instead of reaching zero or below: 1.5 steps to
    // 0.5, and the next step removes it.
    if (!(qty > Quantity::of(1))) {
        removeLine(row);
        return;
    }
    _lines[row].qty = (qty - Quantity::of(1)).toDouble();
    _changedLine(row);
}

void BillSession::setLines(QList<DocumentItemUI> lines) {
    for (DocumentItemUI& line : lines) settle(line);
    _lines = std::move(lines);
    emit linesReset();
    recalculate();
}

// ---- parties, number, discount ----

QString BillSession::partyName() const {
    if (_supplier) return _supplier->name;
    return _customer ? _customer->name : QString();
}

void BillSession::setCustomer(std::optional<Customer> customer) { _customer = std::move(customer); }
void BillSession::setSupplier(std::optional<Supplier> supplier) { _supplier = std::move(supplier); }
void BillSession::setBranch(std::optional<Branch> branch) { _branch = std::move(branch); }
void BillSession::setNumber(const QString& number) { _number = number; }

void BillSession::setDiscountText(const QString& text) {
    if (text == _discountText) return;
    _discountText = text;
    recalculate();
}

void BillSession::recalculate() {
    // Both functions take the lines by reference and recompute each line's total as they sum. A
    // form discount above the subtotal is capped in the totals alone; the typed text stays.
    _totals = _kind.form ? formTotals(_lines, _discountText) : counterTotals(_lines);
    emit totalsChanged();
}

bool BillSession::hasBill() const {
    return !_lines.isEmpty() || hasParty() || _branch || !_number.isEmpty();
}

// ---- hold, resume, leave ----

bool BillSession::hold() {
    if (_saving) return false; // the bill on screen is being stored
    if (!hasParty() || !_branch) {
        emit notice(_kind.partyMissing, false);
        return false;
    }
    if (_lines.isEmpty()) {
        emit notice(_kind.nothingToHold, false);
        return false;
    }
    recalculate();
    HeldBill bill;
    bill.formShape = _kind.form;
    if (_supplier) {
        bill.partyId = _supplier->id;
        bill.partyUuid = _supplier->uuid;
        bill.partyName = _supplier->name;
    } else {
        bill.partyId = _customer->id;
        bill.partyUuid = _customer->uuid;
        bill.partyName = _customer->name;
        if (_kind.form && _kind.held == &HeldBillKind::estimates() && _customer->name.isEmpty())
            bill.partyName = QStringLiteral("Walk-in Customer");
    }
    bill.branchId = _branch->id;
    bill.branchUuid = _branch->uuid;
    if (_kind.form) {
        bill.number = _number;
        bill.date = formats::isoDateTime(_date);
        bill.discount = _discountText;
    }
    for (const DocumentItemUI& line : std::as_const(_lines)) {
        std::optional<QString> name;
        if (_kind.form && line.product) name = line.product->getName(_language);
        bill.items.append(HeldBill::lineOf(line, name));
    }
    try {
        // The lines are cleared after this succeeds, so a failed append leaves the bill on screen
        // as it was.
        HeldBills::append(*_kind.held, bill);
    } catch (...) {
        emit notice(QStringLiteral("Hold failed: ") + state::exceptionMessage(std::current_exception()), true);
        return false;
    }
    emit notice(_kind.heldMessage, false);
    _lines.clear();
    if (_kind.form) {
        // The form starts a new bill; the counter keeps serving the same party.
        _discountText = QStringLiteral("0");
        _customer.reset();
        _supplier.reset();
    }
    emit linesReset();
    recalculate();
    emit billReplaced();
    return true;
}

QCoro::Task<BillChoice> BillSession::_ask(BillQuestion question) {
    // With nobody to ask, the answer is the one that changes nothing.
    if (!_asker) co_return BillChoice::stay;
    // The local copy keeps the callable, and whatever it captured, alive through the wait even if
    // the session is destroyed meanwhile. Nothing after the wait touches the session.
    Asker asker = _asker;
    QCoro::Task<BillChoice> asking = asker(question);
    const BillChoice choice = co_await asking;
    co_return choice;
}

QList<Product> BillDirectory::productsOf(const HeldBill& bill) {
    QList<Product> products;
    auto store = state::ProviderContainer::root().read(productRepositoryProvider);
    // A product the store does not find is skipped, so the result can be shorter than the bill's
    // items.
    for (const HeldLine& line : bill.items)
        if (std::optional<Product> p = store->liveModelOf(line.productId, line.productUuid)) products.append(*p);
    return products;
}

QCoro::Task<bool> BillSession::resume(HeldEntry entry, BillDirectory directory) {
    if (_saving) co_return false;
    if (!entry.readable) co_return false;
    if (!_lines.isEmpty()) {
        // Lines are never dropped without a word.
        QPointer<BillSession> self(this);
        QCoro::Task<BillChoice> asking = _ask(BillQuestion::replace);
        const BillChoice choice = co_await asking;
        // The session may have been destroyed or begun saving during the wait, so the pointer is
        // tested before any member is read.
        if (!self || _saving || choice == BillChoice::stay) co_return false;
        // A refused hold stops the resume, since going on would overwrite the lines on screen.
        // Discard needs no step of its own: _take replaces them.
        if (choice == BillChoice::hold && !hold()) co_return false;
    }
    _take(entry.bill, directory);
    // The entry leaves the list before the screens show the bill (and the list) afresh.
    try {
        HeldBills::remove(*_kind.held, entry);
    } catch (...) {
        // The bill has already been taken by now, so a failed removal is reported and the resume
        // still completes.
        emit notice(state::exceptionMessage(std::current_exception()), true);
    }
    emit linesReset();
    recalculate();
    emit billReplaced();
    co_return true;
}

// Signals nothing itself; resume announces the change once everything is in place.
void BillSession::_take(const HeldBill& bill, const BillDirectory& directory) {
    if (_kind.supplierParty) {
        _supplier = HeldBills::find(directory.suppliers, bill.partyId, bill.partyUuid);
        // The other party is cleared because partyName and hold look at the supplier first, and
        // one left over would win.
        _customer.reset();
    } else {
        _customer = HeldBills::find(directory.customers, bill.partyId, bill.partyUuid);
        _supplier.reset();
    }
    _branch = HeldBills::find(directory.branches, bill.branchId, bill.branchUuid);
    if (_kind.form) {
        // The counter takes parties and lines only and numbers the bill afresh.
        _number = bill.number.value_or(QString());
        _discountText = bill.discount.value_or(QStringLiteral("0"));
        if (bill.date) {
            const QDateTime read = QDateTime::fromString(*bill.date, Qt::ISODateWithMs);
            // A date that cannot be parsed becomes the current time, while a bill without a date
            // leaves the session's date unchanged.
            _date = read.isValid() ? read : QDateTime::currentDateTime();
        }
    }
    _lines = HeldBills::toItems(bill.items, directory.products);
    for (DocumentItemUI& line : _lines) settle(line);
}

// True means the screen may close.
QCoro::Task<bool> BillSession::leave() {
    if (_saving) co_return false;
    if (!hasBill()) co_return true;
    QPointer<BillSession> self(this);
    QCoro::Task<BillChoice> asking = _ask(BillQuestion::leave);
    const BillChoice choice = co_await asking;
    if (!self || _saving) co_return false;
    switch (choice) {
    case BillChoice::stay:
        co_return false;
    case BillChoice::hold:
        // A refused hold keeps the bill, and the screen with it.
        co_return hold();
    // The bill is not cleared here; the caller is just allowed to leave.
    case BillChoice::discard:
        co_return true;
    }
    co_return false;
}

// Branch, number and discount text are kept.
void BillSession::clearAfterSave() {
    _lines.clear();
    _customer.reset();
    _supplier.reset();
    _accountHead.reset();
    _paidAmount = 0;
    emit linesReset();
    recalculate();
    emit billReplaced();
}
