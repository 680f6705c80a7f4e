// The sale and estimate form (one form, two parameter sets), offscreen against the real store:
// branch and number preset for staff, saving (payment dialog for sales only, the account-head
// guard for sales only), a held number never given twice, Save pressed twice, an empty
// number, a refused bill discount, a store failure, resume over an unsaved bill, the leave
// guard, an edited estimate's conversion marks, and the narrow steps with the held strip.
#include <QtTest>

#include "support/accessibility_events.h"
#include "support/markup_checks.h"

#include "app/core/auth/fake_auth.h"
#include "core/format/formats.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/snack_bar.h"
#include "features/account_head/account_head_kind.h"
#include "features/branches/branch_kind.h"
#include "features/customers/customer_kind.h"
#include "features/customers/screens/customer_form_screen.h"
#include "features/estimates/estimate_kind.h"
#include "features/estimates/estimate_repository_mobile.h"
#include "features/estimates/screens/estimate_form_screen.h"
#include "features/estimates/services/estimate_preview_screen.h"
#include "features/sales/sale_kind.h"
#include "features/sales/screens/sale_form_screen.h"
#include "features/sales/screens/sale_pos_screen.h"
#include "features/customers/customer_provider.h"
#include "features/products/product_kind.h"
#include "features/products/product_provider.h"
#include "features/products/screens/product_form_screen.h"
#include "features/branches/branch_provider.h"
#include "features/sales/services/sale_preview_screen.h"
#include "features/sales/widgets/bill_dialogs.h"
#include "features/sales/widgets/document_lines_view.h"
#include "features/sales/widgets/line_item_dialog.h"
#include "features/sales/widgets/totals_card.h"
#include "core/listkit/form_field.h"
#include "app/features/form_test_support.h"
#include "support/await_task.h"
#include "support/largest_amount_rows.h"
#include "support/server_fixture.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

using testsupport::awaitTask;
using namespace formtests;

namespace {

// Built in memory and not written to the store, with id 501 and uuid "p-rice". Each call returns a
// new product, so a test may change its copy without touching lines made earlier.
Product rice() {
    Product p;
    p.id = 501;
    p.uuid = "p-rice";
    p.salePrice = 40;
    p.unitId = 1;
    p.translations = jsonio::Translations{{"en", "Rice"}};
    return p;
}

// The quantity and price replace those lineOfProduct set, so calculate() has to come last, or the
// line would keep totals worked out from the old figures. For example line(2, 40) comes out at 80.
// Lines from here share one product and unit, so adding two of them to a form gives one line with
// the quantities summed.
DocumentItemUI line(double qty, double price) {
    DocumentItemUI l = lineOfProduct(rice());
    l.qty = qty;
    l.price = price;
    l.calculate();
    return l;
}

// Confirms the payment dialog with its first head (sales); estimates ask nothing.
void confirmPaymentIfAsked(DocumentFormScreen* form, QString paid = {}) {
    // For sales, call this before save(): it only arms a handler, which answers the payment dialog
    // once that opens. For a kind that asks no payment it returns at once, so no handler is left
    // waiting for a dialog that never comes.
    if (!form->kind().asksPayment) return;
    whenDialog([paid](QDialog* d) {
        auto* payment = qobject_cast<saleswidgets::PaymentDetailsDialog*>(d);
        QVERIFY(payment);
        // The dialog refuses to confirm while no head is chosen, so one is picked even when the
        // test does not care which.
        payment->headField()->setCurrentIndex(0);
        // The default argument is a null string, which leaves the amount the dialog offers.
        if (!paid.isNull()) payment->paidField()->lineEdit()->setText(paid);
        payment->confirm();
    });
}

// Reads the store directly rather than the form, so a test sees what was really written. A bill
// stored without a number shows up as an empty string instead of being skipped, which keeps the
// list as long as the box. The order is the box's own, so a test that compares several numbers
// sorts them first.
QStringList storedNumbers(bool estimate) {
    QStringList numbers;
    if (estimate)
        for (const auto& e : EstimateKind::box().getAll()) numbers << e.estimateNo.value_or(QString());
    else
        for (const auto& e : SaleKind::box().getAll()) numbers << e.invoiceNo.value_or(QString());
    return numbers;
}

// A form whose store write fails.
template <class Form>
class FailingForm : public Form {
public:
    using Form::Form;

protected:
    // Replaces only the write, so customer, branch, line and payment checks still run as in the
    // real form. The text of the exception is what the form is expected to show after "Save
    // failed: ".
    void store(const DocumentDraft&, bool) override { throw std::runtime_error("disk full"); }
};

} // namespace

// One fake server serves all tests, while the form world is built anew around each. A test signs
// in first, because role and branch decide what a form presets, then opens a form with open(),
// fills it through its own methods and checks the form, the store and the held bills. Most tests
// run once for a sale and once for an estimate through a bool column. They count on starting
// without stored bills, since the first number expected is 00001.
class TestDocumentForm : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;
    // Made in init() and dropped in cleanup(), so no page or sign-in is carried from one test to
    // the next.
    std::unique_ptr<FormWorld> _forms;
    // Borrowed from _forms, which owns it, and therefore valid only between init() and cleanup().
    navigation::Navigator* _nav = nullptr;

    // Both permissions are granted whatever the role, so differences between staff and admin come
    // from the role and branch alone. A branchId of 1 is the id init() gives "b-one"; std::nullopt
    // signs in without a branch.
    static void signIn(const QString& role, std::optional<qint64> branchId) {
        FormWorld::signIn(role, {"sales.manage", "estimates.manage"}, branchId);
    }
    // A form passed in is opened as it is, which is how the failing and the edit forms get here;
    // estimate is then not looked at. Otherwise the flag picks the class, and the casts give both
    // arms of the conditional the one type it needs.
    DocumentFormScreen* open(bool estimate, DocumentFormScreen* form = nullptr) {
        if (!form) form = estimate ? static_cast<DocumentFormScreen*>(new EstimateFormScreen)
                                   : static_cast<DocumentFormScreen*>(new SaleFormScreen);
        return _forms->open(form);
    }
    // The lookup is dereferenced unchecked, so the uuid must already be stored, by init() or by
    // the test itself. The same holds for branch() below.
    static Customer customer(const QString& uuid) { return CustomerKind::toModel(*CustomerKind::findByUuid(uuid)); }
    static Branch branch(const QString& uuid) { return BranchKind::toModel(*BranchKind::findByUuid(uuid)); }
    // Saves and waits until the form has gone; true when it did.
    bool saveAndClose(DocumentFormScreen* form) {
        // The payment handler is armed inside the action and ahead of save(), so a sale's dialog
        // finds its answer ready. A test that uses this helper must not arm the payment a second
        // time.
        return _forms->saveAndClose(form, [form] {
            confirmPaymentIfAsked(form);
            form->save();
        });
    }

private slots:
    void initTestCase() {
        _world = std::make_unique<testsupport::ServerFixture>();
        awaitTask(ObjectBoxStore::init());
    }
    // Gives each test the same small world: two customers, two branches and one account head. The
    // names and uuids are repeated as literals in the tests, so a change here has to be followed
    // there.
    void init() {
        _forms = std::make_unique<FormWorld>();
        _nav = _forms->nav.get();
        storeCustomer("c-meena", "Meena Stores", 11);
        storeCustomer("c-asha", "Asha", 12);
        // The id 1 ties this branch to signIn(..., 1), and bills for it are expected to carry "B1"
        // in their numbers.
        storeBranch("b-one", "Main Road", 1);
        // Without an id there is nothing to build a branch number from, so bills for this one are
        // expected to get a "LOCAL-" number.
        storeBranch("b-new", "Annexe", std::nullopt);
        storeHead("h-cash", "Cash", 3);
    }
    void cleanup() {
        // Cleared before its owner goes, so the pointer never outlives the navigator.
        _nav = nullptr;
        _forms.reset();
    }
    void cleanupTestCase() { _world.reset(); }

    // Shared rows for tests that expect the same of both forms. QtTest looks for a function named
    // after the test with "_data" added, so each such test has a small one that calls this.
    void kinds_data() {
        QTest::addColumn<bool>("estimate");
        QTest::newRow("sale") << false;
        QTest::newRow("estimate") << true;
    }

    // The last two columns belong together: the number depends on the branch, so an admin who has
    // not picked one yet sees the branch field and an empty number.
    void branchAndNumber_data() {
        QTest::addColumn<bool>("estimate");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("choose");   // branch the user picks ("" none)
        QTest::addColumn<bool>("branchField");
        QTest::addColumn<QString>("number");   // "LOCAL-" means that prefix and digits
        QTest::newRow("sale staff") << false << "staff" << "" << false << "INV-B1-00001";
        QTest::newRow("estimate staff") << true << "staff" << "" << false << "EST-B1-00001";
        QTest::newRow("sale admin before a branch") << false << "shop_admin" << "" << true << "";
        QTest::newRow("estimate admin picks") << true << "shop_admin" << "b-one" << true << "EST-B1-00001";
        QTest::newRow("sale admin, branch without id") << false << "shop_admin" << "b-new" << true << "LOCAL-";
    }
    void branchAndNumber() {
        QFETCH(bool, estimate);
        QFETCH(QString, role);
        QFETCH(QString, choose);
        QFETCH(bool, branchField);
        QFETCH(QString, number);
        // The admin rows sign in with branch 1 too, yet the first of them expects no number. That
        // shows the preset goes by role and not merely by the branch of the account.
        signIn(role, 1);
        DocumentFormScreen* form = open(estimate);
        QCOMPARE(form->appBar()->title(), QString(estimate ? "Add Estimate" : "Add Sale"));
        QCOMPARE(form->branchRow()->isVisible(), branchField);
        if (!choose.isEmpty()) form->chooseBranch(branch(choose));
        // The digits after the prefix are not fixed, so only the shape is compared: "LOCAL-"
        // followed by one or more digits and nothing else.
        if (number == "LOCAL-") QVERIFY(QRegularExpression("^LOCAL-\\d+$").match(form->number()).hasMatch());
        else QCOMPARE(form->number(), number);
        QVERIFY(form->numberField()->isReadOnly());
    }

    void saveStoresClosesAndPreviews_data() { kinds_data(); }
    void saveStoresClosesAndPreviews() {
        QFETCH(bool, estimate);
        signIn("staff", 1);
        DocumentFormScreen* form = open(estimate);
        form->chooseCustomer(customer("c-meena"));
        form->addLine(line(2, 40));
        form->addLine(line(3, 40)); // the same product and unit: one line of 5
        form->totalsCard()->discountField()->setText("15");
        // QLineEdit::setText does not emit textEdited as typing does, so the card's own signal is
        // sent by hand to let the form take the discount in.
        emit form->totalsCard()->discountEdited("15");
        QCOMPARE(form->items().size(), 1);
        // One line of 5 at 40 makes 200, less the discount of 15.
        QCOMPARE(form->total(), 185.0);
        QStringList figures; // as screen readers hear them
        for (const QLabel* label : form->totalsCard()->findChildren<QLabel*>()) figures << label->accessibleName();
        QVERIFY2(figures.contains("Subtotal ₹200.00") && figures.contains("Grand Total ₹185.00"), qPrintable(figures.join('|')));
        QVERIFY(saveAndClose(form));
        // The preview takes the form's place only after the save has run, so the page on top is
        // polled for up to five seconds.
        QVERIFY(QTest::qWaitFor([&] {
            QWidget* top = _nav->currentPage();
            return estimate ? qobject_cast<EstimatePreviewScreen*>(top) != nullptr
                            : qobject_cast<SalePreviewScreen*>(top) != nullptr;
        }, 5000));
        QCOMPARE(storedNumbers(estimate), QStringList{estimate ? "EST-B1-00001" : "INV-B1-00001"});
        if (estimate) {
            // A failed QCOMPARE leaves the test, so front() is reached only when the check above
            // found exactly one bill. That check also makes it certain that the bill read here is
            // the one just saved.
            const Estimate e = EstimateKind::toModel(EstimateKind::box().getAll().front());
            QCOMPARE(e.total, 185.0);
            QCOMPARE(e.discount, 15.0);
            QCOMPARE(e.items.size(), 1);
            QCOMPARE(e.items.first().quantity, 5.0);
            QCOMPARE(e.isConverted, false);
        } else {
            const Sale s = SaleKind::toModel(SaleKind::box().getAll().front());
            QCOMPARE(s.total, 185.0);
            QCOMPARE(s.paidAmount, 185.0); // the dialog starts at the grand total
            QVERIFY(s.accountHead && s.accountHead->name == "Cash");
        }
    }

    // Sales need an account head; estimates carry none and never wait for the list.
    void accountHeadGuard_data() { kinds_data(); }
    void accountHeadGuard() {
        QFETCH(bool, estimate);
        // Undoes the head stored by init(), and does so before the form opens, so the form finds
        // no head at all.
        AccountHeadKind::box().removeAll();
        signIn("staff", 1);
        DocumentFormScreen* form = open(estimate);
        form->chooseCustomer(customer("c-meena"));
        form->addLine(line(1, 10));
        // No payment handler is armed for either kind: an estimate has no dialog, and a sale is
        // expected to stop before it gets that far.
        form->save();
        if (estimate) {
            // An estimate's save goes on after save() returns, so the store is polled. The sale's
            // refusal needs no wait, because its message is there at once.
            QVERIFY(QTest::qWaitFor([&] { return storedNumbers(true).size() == 1; }, 5000));
        } else {
            QCOMPARE(snackText(form), QString("Please wait, loading account heads..."));
            QVERIFY(storedNumbers(false).isEmpty());
        }
    }

    // Hold a bill, save the next one (it takes the number the held bill shows), resume the
    // held bill and save it: the second save takes a fresh number.
    void heldNumberNeverGivenTwice_data() {
        QTest::addColumn<bool>("estimate");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("sale") << false << QStringList{"INV-B1-00001", "INV-B1-00002"};
        QTest::newRow("estimate") << true << QStringList{"EST-B1-00001", "EST-B1-00002"};
    }
    // The held bill shows a number it has not used up. With a sale, the first bill is held showing
    // 00001, the second is saved as 00001, and the first, resumed, still shows 00001 but is stored
    // as 00002. The number on the form is therefore a proposal that the save checks against what
    // is taken.
    void heldNumberNeverGivenTwice() {
        QFETCH(bool, estimate);
        QFETCH(QStringList, numbers);
        signIn("staff", 1);
        DocumentFormScreen* form = open(estimate);
        form->chooseCustomer(customer("c-meena"));
        form->addLine(line(1, 10));
        QVERIFY(form->holdBill());
        QCOMPARE(snackText(form), QString(estimate ? "Estimate Held" : "Sale Held"));
        QVERIFY(form->items().isEmpty() && !form->selectedCustomer());
        QCOMPARE(form->number(), numbers[0]); // branch, number and date stay
        QVERIFY(form->selectedBranch());
        form->chooseCustomer(customer("c-asha"));
        form->addLine(line(2, 10));
        QVERIFY(saveAndClose(form));

        // The earlier form closed with its save, so the held bill is resumed in a new one, as
        // after coming back to the screen later.
        form = open(estimate);
        const QList<HeldEntry> held = HeldBills::read(*form->kind().held);
        QCOMPARE(held.size(), 1);
        form->resumeHeld(held.first());
        QCOMPARE(form->number(), numbers[0]);
        QCOMPARE(form->selectedCustomer()->uuid, QString("c-meena"));
        // Resuming takes the entry off the held list, so the same bill cannot be resumed twice
        // from it.
        QVERIFY(HeldBills::read(*form->kind().held).isEmpty());
        QVERIFY(saveAndClose(form));
        QStringList stored = storedNumbers(estimate);
        // The test asks which numbers were given, not in what order the box returns them.
        stored.sort();
        QCOMPARE(stored, numbers);
    }

    // A counter bill resumed in the form has no number: the save gives it one.
    void emptyNumberTakesOne_data() {
        QTest::addColumn<bool>("estimate");
        QTest::addColumn<QString>("branchUuid");
        QTest::addColumn<QString>("number");
        QTest::newRow("sale, numbered branch") << false << "b-one" << "INV-B1-00001";
        QTest::newRow("estimate, numbered branch") << true << "b-one" << "EST-B1-00001";
        QTest::newRow("sale, branch without id") << false << "b-new" << "LOCAL-";
    }
    void emptyNumberTakesOne() {
        QFETCH(bool, estimate);
        QFETCH(QString, branchUuid);
        QFETCH(QString, number);
        // An admin without a branch gets neither branch nor number preset, so whatever the saved
        // bill has must come from the held one or from the save.
        signIn("shop_admin", std::nullopt);
        const HeldBillKind& kind = estimate ? HeldBillKind::estimates() : HeldBillKind::sales();
        HeldBill counter; // the counter's shape: no number, date or discount
        counter.partyUuid = "c-meena";
        counter.branchUuid = branchUuid;
        counter.items.append(HeldBill::lineOf(line(1, 10), std::nullopt));
        // Put on the held list directly, without a form, so the missing fields stay missing and
        // are not filled in by the form's own hold.
        HeldBills::append(kind, counter);
        DocumentFormScreen* form = open(estimate);
        form->resumeHeld(HeldBills::read(kind).first());
        // Resuming leaves the number empty instead of proposing one, so the number compared
        // further down can only come from the save. The missing discount is shown as 0.
        QCOMPARE(form->number(), QString());
        QCOMPARE(form->totalsCard()->discountField()->text(), QString("0"));
        QVERIFY(saveAndClose(form));
        // value(0) gives an empty string when nothing was stored, so the comparison fails with a
        // message instead of reading past the end.
        const QString stored = storedNumbers(estimate).value(0);
        if (number == "LOCAL-") QVERIFY2(QRegularExpression("^LOCAL-\\d+$").match(stored).hasMatch(), qPrintable(stored));
        else QCOMPARE(stored, number);
    }

    void secondSavePressIgnored_data() { kinds_data(); }
    void secondSavePressIgnored() {
        QFETCH(bool, estimate);
        signIn("staff", 1);
        DocumentFormScreen* form = open(estimate);
        form->chooseCustomer(customer("c-meena"));
        form->addLine(line(1, 10));
        // Turns null when the form is deleted, which lets the waits below ask whether it is still
        // there without touching freed memory.
        QPointer<DocumentFormScreen> alive(form);
        confirmPaymentIfAsked(form);
        form->save();
        // The second press has to fall while the first save is running. The wait therefore ends
        // when the form reports that it is saving, or when it has already gone because the save
        // was quicker than the polling.
        QVERIFY(QTest::qWaitFor([&] { return !alive || alive->isSaving(); }, 5000));
        if (alive) {
            form->save(); // the wide Save is disabled; the narrow one and a second call are ignored
            form->stepSaveButton()->click();
        }
        // Waiting for the form to go lets any extra save run its course before the bills are
        // counted; a count taken earlier could miss a second one.
        QVERIFY(QTest::qWaitFor([&] { return !alive; }, 5000));
        QCOMPARE(storedNumbers(estimate).size(), 1);
    }

    void refusedBillDiscount_data() {
        QTest::addColumn<bool>("estimate");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("sale negative") << false << "-5" << "Discount cannot be negative";
        QTest::newRow("estimate nan") << true << "nan" << "Enter a valid number";
        QTest::newRow("sale inf") << false << "inf" << "Enter a valid number";
        QTest::newRow("sale too large for a number") << false << "1e400" << "Enter a valid number";
        QTest::newRow("estimate too large") << true << "1e308" << "Amount is too large";
    }
    void refusedBillDiscount() {
        QFETCH(bool, estimate);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        signIn("staff", 1);
        DocumentFormScreen* form = open(estimate);
        form->chooseCustomer(customer("c-meena"));
        form->addLine(line(1, 10));
        form->totalsCard()->discountField()->setText(typed);
        // No payment handler is armed, as the refusal has to come before the payment dialog would
        // open. The error belongs to the discount row, and the form must be ready for another try
        // straight away.
        form->save();
        QCOMPARE(form->totalsCard()->discountRow()->error(), message);
        QCOMPARE(form->totalsCard()->discountField()->text(), typed); // kept as typed
        QVERIFY(!form->isSaving());
        QVERIFY(storedNumbers(estimate).isEmpty());
    }

    // The largest amount any field takes, typed or pasted as a line's price: the sale is stored
    // and sent at it to the paisa (the payment dialog takes the total it offers); one paisa
    // more is refused under the price.
    void largestPriceKeptToThePaisa_data() { testsupport::addLargestAmountRows(); }
    void largestPriceKeptToThePaisa() {
        QFETCH(bool, pasted);
        QFETCH(QString, text);
        QFETCH(bool, taken);
        // Stored, unlike rice(), because the product is looked up by uuid further down.
        storeProduct("p-gold", "Gold", 40, 601, 5);
        signIn("staff", 1);
        DocumentFormScreen* form = open(false);
        form->chooseCustomer(customer("c-meena"));
        form->addItemButton()->click();
        QTRY_VERIFY(qobject_cast<saleswidgets::LineItemDialog*>(QApplication::activeModalWidget()));
        // A guarded pointer, since the dialog may be deleted once it has taken the line; the check
        // for a refused amount relies on it still being there.
        QPointer<saleswidgets::LineItemDialog> dialog =
            qobject_cast<saleswidgets::LineItemDialog*>(QApplication::activeModalWidget());
        dialog->chooseProduct(ProductKind::toModel(*ProductKind::findByUuid("p-gold")));
        QLineEdit* price = dialog->priceField()->lineEdit();
        // Choosing a product fills in its price, so the field is emptied first; otherwise the
        // typed digits would join the 40 already there.
        price->clear();
        if (pasted) {
            QGuiApplication::clipboard()->setText(text);
            // Key presses are used for the paste as for the typing, because QLineEdit::setText is
            // not held back by a validator and would not show what a user can really enter.
            QTest::keyClick(price, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(price, text);
        }
        // The field must hold the whole text, also in the row that is refused later: the amount is
        // turned down by the dialog and not quietly cut short while it is entered.
        QCOMPARE(price->text(), text);
        dialog->submitButton()->click();
        settle();
        if (!taken) {
            QVERIFY2(dialog, "the dialog took the line");
            QCOMPARE(dialog->priceField()->error(), QString("Amount is too large"));
            QVERIFY(form->items().isEmpty());
            // Closes the modal dialog before the early return, so it does not stay open over the
            // form when the test is cleaned up.
            dialog->reject();
            return;
        }
        QCOMPARE(form->items().size(), 1);
        QVERIFY(saveAndClose(form));
        const SaleEntity entity = SaleKind::box().getAll().front();
        const Sale sale = SaleKind::toModel(entity);
        // The sale has this one line and no discount, and the payment is taken as offered, so
        // price, total and paid amount must all be the same figure.
        for (double amount : {sale.items.first().price, sale.total, sale.paidAmount})
            QCOMPARE(formats::money(amount), QString("₹999999999999.99"));
        // As it is sent: the numbers' text, and the doubles the server reads back from it.
        const jsonio::Json sent = SaleKind::pushBody(entity, "till-1");
        // Checked both as text and as a number, since a double can print with an exponent or stray
        // digits. Near this size neighbouring doubles are about 0.0001 apart, so two decimals
        // survive, and 999999999999.99 rupees read back are exactly 99999999999999 paise.
        for (const jsonio::Json& amount : {sent["total"], sent["paid_amount"], sent["items"][0]["price"]}) {
            QCOMPARE(QString::fromStdString(amount.dump()), QString("999999999999.99"));
            QCOMPARE(Money::of(jsonio::Json::parse(amount.dump()).get<double>()).paise(), qint64(99999999999999));
        }
    }

    // Lines that each fit but add up to more than any amount field takes: Save refuses the
    // bill under its total before any payment is asked, and nothing is stored.
    void billTotalTooLargeRefused_data() { kinds_data(); }
    void billTotalTooLargeRefused() {
        QFETCH(bool, estimate);
        signIn("staff", 1);
        DocumentFormScreen* form = open(estimate);
        form->chooseCustomer(customer("c-meena"));
        // This line alone is at the largest amount a field takes. Together with the 0.01 of the
        // next one the total is 1000000000000.00, one paisa too much.
        form->addLine(line(1, 999999999999.99));
        DocumentItemUI salt = line(1, 0.01);
        // Another uuid and id keep the form from merging this line into the first. line() makes a
        // new product for each call, so the rice line is not changed along with it.
        salt.product->uuid = "p-salt";
        salt.productId = 502;
        form->addLine(salt);
        QCOMPARE(form->items().size(), 2);
        // Has to exist before save(), as it can only record what is announced while it is there.
        const testsupport::AccessibilityEvents events;
        form->save();
        settle();
        QCOMPARE(form->totalsCard()->totalError(), QString("Amount is too large"));
        QCOMPARE(events.alerts(), QStringList{"Amount is too large"}); // spoken as it shows
        QVERIFY(!QApplication::activeModalWidget()); // no payment dialog offered the total
        QVERIFY(!form->isSaving());
        QVERIFY(storedNumbers(estimate).isEmpty());
        // A line less: the total fits again and the message goes.
        form->removeItem(1);
        QCOMPARE(form->totalsCard()->totalError(), QString());
    }

    void paidAmountRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative") << "-1" << "Paid amount cannot be negative";
        QTest::newRow("nan") << "nan" << "Enter a valid number";
    }
    void paidAmountRefused() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // The dialog is built without a form, with one head on offer, none preselected and 120 to
        // pay. It is never shown; confirm() is called directly and leaves its outcome in the
        // dialog.
        saleswidgets::PaymentDetailsDialog dialog({AccountHeadKind::toModel(*AccountHeadKind::findByUuid("h-cash"))},
                                                  std::nullopt, 120, nullptr);
        QCOMPARE(dialog.paidField()->lineEdit()->text(), QString("120.00"));
        dialog.confirm(); // no head chosen
        QCOMPARE(snackText(&dialog), QString("Select account head"));
        QVERIFY(!dialog.accountHead());
        dialog.headField()->setCurrentIndex(0);
        dialog.paidField()->lineEdit()->setText(typed);
        dialog.confirm();
        QCOMPARE(dialog.paidField()->error(), message);
        // The head was chosen before this attempt, and still accountHead() is empty: the dialog
        // gives out its answer only when head and amount have both passed. A caller can take a
        // filled head as the sign of a confirmed payment.
        QVERIFY(!dialog.accountHead());
        // The same dialog goes on after two refusals, so a refused attempt must leave it open and
        // usable. 500 against a total of 120 is then taken as typed.
        dialog.paidField()->lineEdit()->setText("500"); // over-payment is allowed
        dialog.confirm();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.paidAmount(), 500.0);
    }

    void storeFailureKeepsTheBill_data() { kinds_data(); }
    void storeFailureKeepsTheBill() {
        QFETCH(bool, estimate);
        signIn("staff", 1);
        // The failing class replaces the real form of the same kind, so everything up to the write
        // runs as usual.
        DocumentFormScreen* form = estimate ? open(true, new FailingForm<EstimateFormScreen>)
                                            : open(false, new FailingForm<SaleFormScreen>);
        form->chooseCustomer(customer("c-meena"));
        form->addLine(line(1, 10));
        // The payment has to go through, or a sale would never reach the store that fails.
        confirmPaymentIfAsked(form);
        form->save();
        QVERIFY(QTest::qWaitFor([&] { return snackText(form).startsWith("Save failed: "); }, 5000));
        QCOMPARE(snackText(form), QString("Save failed: disk full"));
        // After the failure the form is still the page on top, is no longer saving, has Save
        // enabled and keeps its line, so the user can try again without entering the bill a second
        // time.
        QCOMPARE(_nav->currentPage(), form);
        QVERIFY(!form->isSaving());
        QVERIFY(form->saveButton()->isEnabled());
        QCOMPARE(form->items().size(), 1);
    }

    // Resuming over a bill with lines asks; Cancel keeps the bill, Hold parks it first.
    void resumeOverUnsavedAsks() {
        signIn("staff", 1);
        DocumentFormScreen* form = open(false);
        form->chooseCustomer(customer("c-asha"));
        form->addLine(line(1, 10));
        QVERIFY(form->holdBill());
        form->chooseCustomer(customer("c-meena"));
        form->addLine(line(7, 10));
        // Taken as a copy once and used for both attempts. That works because the cancelled
        // attempt leaves the entry on the held list.
        const HeldEntry first = HeldBills::read(HeldBillKind::sales()).first();

        QString asked;
        // Armed before resumeHeld(), which brings up the question. The title is noted before the
        // dialog is rejected, so that an unanswered or missing question shows as an empty string
        // in the comparison.
        whenDialog([&](QDialog* d) {
            asked = d->windowTitle();
            d->reject();
        });
        form->resumeHeld(first);
        settle();
        QCOMPARE(asked, QString("Unsaved Sale"));
        QCOMPARE(form->items().first().qty, 7.0);
        QCOMPARE(HeldBills::read(HeldBillKind::sales()).size(), 1);

        // The second attempt answers with Hold, so the two bills change places. The quantities
        // tell them apart: 1 is Asha's held bill, 7 is the open one for Meena Stores.
        whenDialog([](QDialog* d) {
            for (auto* b : d->findChildren<QPushButton*>())
                if (b->text() == "Hold") b->click();
        });
        form->resumeHeld(first);
        settle();
        QCOMPARE(form->items().first().qty, 1.0);
        QCOMPARE(form->selectedCustomer()->uuid, QString("c-asha"));
        const QList<HeldEntry> left = HeldBills::read(HeldBillKind::sales());
        // The list still has one entry, because one bill came off it and the other went on; it is
        // the quantity of 7 that proves which is left.
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().bill.items.first().qty, std::optional<double>(7.0));
    }

    // Enter presses the button Tab has reached, as Space does: "Add Item" opens its dialog,
    // "Hold" holds.
    void enterPressesTheFocusedButton() {
        signIn("staff", 1);
        DocumentFormScreen* form = open(false);
        QString opened;
        whenDialog([&](QDialog* d) {
            opened = d->windowTitle();
            d->reject();
        });
        // A QPushButton reacts to Return by itself as an auto-default button, which it is by
        // default only with a QDialog as parent. On a page the key cannot be taken for granted,
        // hence this check with the key sent to the button itself.
        form->addItemButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->addItemButton(), Qt::Key_Return);
        settle();
        QCOMPARE(opened, QString("Add Item"));
        form->chooseCustomer(customer("c-asha"));
        form->addLine(line(1, 10));
        form->holdButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->holdButton(), Qt::Key_Return);
        QVERIFY(form->items().isEmpty());
        QCOMPARE(HeldBills::read(HeldBillKind::sales()).size(), 1);
    }

    // The lines by the keyboard, as Tab from Add Item reaches them: after Delete the line that
    // takes the removed one's place (else the one above) is current, so Delete removes it too
    // and Enter opens it, with no arrow key between.
    void keysActAfterALineIsRemoved_data() {
        // The rows pair the two places the selection can go with the two keys. Deleting row 0
        // (Rice) moves Sugar up into row 0 and makes it current; deleting row 1 (Sugar) leaves
        // nothing below, so Rice above becomes current. A second Delete then empties the bill,
        // while Enter leaves the named line.
        QTest::addColumn<bool>("estimate");
        QTest::addColumn<int>("current"); // the line Delete goes down on
        QTest::addColumn<int>("then");    // the key after it
        QTest::addColumn<QStringList>("left");
        QTest::newRow("sale, first line, Delete twice") << false << 0 << int(Qt::Key_Delete) << QStringList();
        QTest::newRow("estimate, last line, Delete twice") << true << 1 << int(Qt::Key_Delete) << QStringList();
        QTest::newRow("sale, first line, then Enter") << false << 0 << int(Qt::Key_Return) << QStringList{"Sugar"};
        QTest::newRow("estimate, last line, then Enter") << true << 1 << int(Qt::Key_Return) << QStringList{"Rice"};
    }
    void keysActAfterALineIsRemoved() {
        QFETCH(bool, estimate);
        QFETCH(int, current);
        QFETCH(int, then);
        QFETCH(QStringList, left);
        signIn("staff", 1);
        DocumentFormScreen* form = open(estimate);
        // A copy of rice with its own id, uuid and name, so the form keeps two lines instead of
        // merging them.
        Product sugar = rice();
        sugar.id = 502;
        sugar.uuid = "p-sugar";
        sugar.translations = jsonio::Translations{{"en", "Sugar"}};
        form->addLine(line(1, 40));
        form->addLine(lineOfProduct(sugar));
        QAbstractItemView* lines = form->linesView();
        lines->setFocus(Qt::TabFocusReason);
        lines->setCurrentIndex(lines->model()->index(current, 0));
        QTest::keyClick(lines, Qt::Key_Delete);
        QString edited;
        if (then == Qt::Key_Return)
            whenDialog([&edited](QDialog* d) {
                // The product's name is read from the dialog's labels, which shows that Enter
                // opened the right line and not just any dialog. If another dialog came up, edited
                // would stay empty and the comparison would fail.
                if (d->windowTitle() == "Edit Item")
                    for (QLabel* label : d->findChildren<QLabel*>())
                        if (label->text() == "Rice" || label->text() == "Sugar") edited = label->text();
                d->reject();
            });
        // Sent to whatever has the focus after the Delete and not to the list directly, so the
        // test also fails if removing a line makes the list lose the focus.
        QTest::keyClick(lines->window()->focusWidget(), Qt::Key(then));
        // Enter opens "Edit Item" on the line left, its product named.
        if (then == Qt::Key_Return) QTRY_COMPARE(edited, left.value(0));
        settle();
        QStringList names;
        for (const DocumentItemUI& l : form->items()) names << l.product->getName("en");
        QCOMPARE(names, left);
    }

    // Typing over a picked customer drops the choice; the save and the hold then refuse.
    void refusals() {
        signIn("shop_admin", std::nullopt);
        DocumentFormScreen* form = open(true);
        form->chooseCustomer(customer("c-meena"));
        // A real key press at the end of the text, which is why the field reads "Meena Store"
        // afterwards. The text stays while the choice behind it is dropped.
        QTest::keyClick(form->customerField(), Qt::Key_Backspace);
        QVERIFY(!form->selectedCustomer());
        QCOMPARE(form->customerField()->text(), QString("Meena Store"));
        // At this point customer, branch and lines are all missing, and only the customer is
        // named. The saves that follow each add one thing, which fixes the order of the checks:
        // customer, branch, then lines.
        form->save();
        QCOMPARE(snackText(form), QString("Please select customer"));
        form->chooseCustomer(customer("c-meena"));
        form->save();
        QCOMPARE(snackText(form), QString("Please select branch"));
        form->chooseBranch(branch("b-one"));
        form->save();
        QCOMPARE(snackText(form), QString("Please add at least one item"));
        QVERIFY(storedNumbers(true).isEmpty());
        QTest::keyClick(form->customerField(), Qt::Key_Backspace);
        form->addLine(line(1, 10));
        // Branch and line are there and only the customer is missing, yet the hold has one message
        // for both fields. A refused hold must leave the line in place.
        QVERIFY(!form->holdBill());
        QCOMPARE(snackText(form), QString("Select customer and branch"));
        QCOMPARE(form->items().size(), 1);
        form->removeItem(0);
        form->chooseCustomer(customer("c-meena"));
        // With customer and branch set and the last line removed, the hold has only the missing
        // lines to refuse for.
        form->chooseBranch(branch("b-one"));
        QVERIFY(!form->holdBill());
        QCOMPARE(snackText(form), QString("Nothing to hold"));
    }

    // The back action (app-bar back, Escape) asks only when the form holds something.
    void leaveGuard_data() {
        QTest::addColumn<bool>("estimate");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("answer"); // button pressed in the question
        QTest::addColumn<bool>("closes");
        QTest::newRow("sale empty closes") << false << false << "" << true;
        QTest::newRow("sale stays") << false << true << "Cancel" << false;
        QTest::newRow("estimate discards") << true << true << "Discard" << true;
        QTest::newRow("estimate holds") << true << true << "Hold" << true;
    }
    void leaveGuard() {
        QFETCH(bool, estimate);
        QFETCH(bool, filled);
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        signIn("shop_admin", std::nullopt); // no branch preset, so an untouched form is empty
        DocumentFormScreen* form = open(estimate);
        QString asked;
        if (filled) {
            form->chooseCustomer(customer("c-meena"));
            form->chooseBranch(branch("b-one"));
            form->addLine(line(1, 10));
            // A question is expected, and a handler armed, only for the filled rows. For the empty
            // form the test relies on the page closing without anyone answering.
            whenDialog([&asked, answer](QDialog* d) {
                asked = d->windowTitle();
                for (auto* b : d->findChildren<QPushButton*>())
                    if (b->text() == answer) b->click();
            });
        }
        // Sent to the read-only number field, not to the page, so the key has to find its way from
        // an inner field to the back action.
        QTest::keyClick(form->numberField(), Qt::Key_Escape);
        settle();
        if (filled) QCOMPARE(asked, QString(estimate ? "Unsaved Estimate" : "Unsaved Sale"));
        QCOMPARE(_nav->currentPage() != form, closes);
        // Hold is the one answer that leaves an entry behind; Discard closes the form without one,
        // and Cancel keeps the bill on screen only.
        QCOMPARE(HeldBills::read(*(estimate ? &HeldBillKind::estimates() : &HeldBillKind::sales())).size(),
                 answer == "Hold" ? 1 : 0);
    }

    // An estimate the server converted keeps its marks through an edit; a sale keeps its id,
    // uuid and number, and another branch does not renumber it.
    void editKeepsIdentity_data() { kinds_data(); }
    void editKeepsIdentity() {
        QFETCH(bool, estimate);
        signIn("shop_admin", std::nullopt);
        DocumentFormScreen* form = nullptr;
        if (estimate) {
            Estimate e;
            e.uuid = "e-1";
            e.id = 77;
            e.customer = customer("c-meena");
            e.branch = branch("b-one");
            e.estimateNo = "EST-B1-00009";
            e.estimateDate = QDateTime::currentDateTime();
            // The two marks the edit must carry through; the form has no field for them in this
            // test, so losing them would not show on screen.
            e.isConverted = true;
            e.convertedSaleId = 55;
            e.items.append(line(1, 10).toModel());
            form = open(true, new EstimateFormScreen(e));
        } else {
            Sale s;
            s.uuid = "s-1";
            s.id = 78;
            s.customer = customer("c-meena");
            s.branch = branch("b-one");
            s.invoiceNo = "INV-B1-00009";
            s.saleDate = QDateTime::currentDateTime();
            s.items.append(line(1, 10).toModel());
            form = open(false, new SaleFormScreen(s));
        }
        QCOMPARE(form->appBar()->title(), QString(estimate ? "Edit Estimate" : "Edit Sale"));
        QCOMPARE(form->saveButton()->text(), QString("Update"));
        // This branch has no id, so a new bill would change to a "LOCAL-" number here. An edited
        // one has to keep the number it came with.
        form->chooseBranch(branch("b-new"));
        QCOMPARE(form->number(), QString(estimate ? "EST-B1-00009" : "INV-B1-00009"));
        QPointer<DocumentFormScreen> alive(form);
        QVariant result;
        // The form hands its saved bill back as the result of its page. The connection is made
        // before the save, because the signal comes only once, when the page is removed.
        connect(_nav, &navigation::Navigator::pageRemoved, this, [&](QWidget*, const QVariant& r) { result = r; });
        QVERIFY(saveAndClose(form));
        if (estimate) {
            // value() gives a default-made estimate when the result holds something else, so a
            // wrong or missing result fails the checks below.
            const Estimate e = result.value<Estimate>();
            QCOMPARE(e.isConverted, true);
            QCOMPARE(e.convertedSaleId, std::optional<qint64>(55));
            QCOMPARE(e.id, std::optional<qint64>(77));
            QCOMPARE(e.uuid, QString("e-1"));
        } else {
            const Sale s = result.value<Sale>();
            QCOMPARE(s.id, std::optional<qint64>(78));
            QCOMPARE(s.invoiceNo, std::optional<QString>("INV-B1-00009"));
        }
    }

    // The branch a bill holds stays shown when the branch list is read again without it
    // (deleted elsewhere and synchronised), and Save stores it; so does an edited bill's
    // branch that is no longer listed when it opens.
    void heldBranchShownWhenNoLongerListed_data() {
        QTest::addColumn<bool>("edit");
        QTest::newRow("chosen, then deleted elsewhere") << false;
        QTest::newRow("edited, deleted before it opens") << true;
    }
    void heldBranchShownWhenNoLongerListed() {
        QFETCH(bool, edit);
        signIn("shop_admin", std::nullopt);
        // A second branch that stays listed. Its presence in the branch field is what the wait
        // further down looks for.
        storeBranch("b-two", "Lake Road", 2);
        // Does what a synchronisation would: marks the stored branch deleted, then has the list
        // read again. The watcher is needed during the refresh only and goes with the lambda.
        const auto dropFromList = [] {
            auto gone = *BranchKind::findByUuid("b-one");
            gone.deleted = true;
            BranchKind::put(gone);
            QObject watcher;
            awaitTask(state::ProviderContainer::root().watch(branchProvider, &watcher)->refresh());
        };
        DocumentFormScreen* form = nullptr;
        if (edit) {
            Estimate e;
            e.uuid = "e-1";
            e.customer = customer("c-meena");
            e.branch = branch("b-one");
            e.estimateNo = "EST-B1-00009";
            e.estimateDate = QDateTime::currentDateTime();
            e.items.append(line(1, 10).toModel());
            EstimateRepository().createLocal(e);
            // Read back while the branch is still listed, so the estimate carries its branch when
            // the form opens after the deletion.
            const Estimate stored = EstimateKind::toModel(*EstimateKind::findByUuid("e-1"));
            dropFromList();
            form = open(true, new EstimateFormScreen(stored));
        } else {
            form = open(true);
            form->chooseCustomer(customer("c-meena"));
            form->chooseBranch(branch("b-one"));
            form->addLine(line(1, 10));
            dropFromList();
        }
        // findData() gives -1 until a list with "b-two" has filled the field. Only then does it
        // mean something that the deleted branch is still the one shown.
        QVERIFY(QTest::qWaitFor([form] { return form->branchField()->findData("b-two") >= 0; }, 5000)); // read again
        QCOMPARE(form->branchField()->currentText(), QString("Main Road"));
        QCOMPARE(form->branchField()->currentData().toString(), QString("b-one"));
        QVERIFY(saveAndClose(form));
        // In the edited case the save has to update the estimate stored before, so there is still
        // only one.
        QCOMPARE(EstimateKind::box().getAll().size(), std::size_t(1));
        const Estimate stored = EstimateKind::toModel(EstimateKind::box().getAll().front());
        QVERIFY(stored.branch);
        QCOMPARE(stored.branch->uuid, QString("b-one"));
    }

    // Narrow windows: three steps, the number labelled "Invoice Number", held bills as chips.
    void narrowSteps() {
        signIn("staff", 1);
        // Made narrow before the form opens, so the form is seen starting in steps; the resize at
        // the end covers the change to the wide layout.
        _nav->resize(480, 720);
        DocumentFormScreen* form = open(false);
        QVERIFY(!form->isWide());
        QCOMPARE(form->numberLabel()->text(), QString("Invoice Number"));
        QVERIFY(!form->holdStrip()->isVisible());
        QVERIFY(form->nextButton()->isVisible() && !form->stepSaveButton()->isVisible());
        form->chooseCustomer(customer("c-meena"));
        form->addLine(line(1, 10));
        form->addLine(lineOfProduct(rice())); // merged
        form->stepHoldButton()->click();
        QCOMPARE(form->holdChips().size(), 1);
        // The number in brackets counts lines and not pieces: the two additions merged into one
        // line of quantity 2, so the chip says 1, and resuming brings the 2 back.
        QCOMPARE(form->holdChips().first()->accessibleName(), QString("Meena Stores (1)"));
        form->nextButton()->click();
        // Steps count from 0, so two presses lead from the first to the last, where Save takes the
        // place of Next.
        form->nextButton()->click();
        QCOMPARE(form->currentStep(), 2);
        QVERIFY(form->stepSaveButton()->isVisible() && !form->nextButton()->isVisible());
        form->stepMarkers().first()->click();
        QCOMPARE(form->currentStep(), 0);
        // The hold emptied the form, so resuming from the chip asks no question and no dialog
        // handler is needed.
        form->holdChips().first()->click();
        QVERIFY(QTest::qWaitFor([form] { return form->items().size() == 1; }, 2000));
        QCOMPARE(form->items().first().qty, 2.0);
        _nav->resize(1280, 720);
        QVERIFY(form->isWide());
        QCOMPARE(form->numberLabel()->text(), QString("Invoice No"));
    }

    // A customer's name holding markup, "<" and "&" shows as typed: in the customer field, in
    // no label as markup, and on the held bill's chip without a shortcut mark.
    void customerNameShownAsTyped() {
        // The one name holds a tag that Qt would draw as rich text if it guessed the format, and
        // an ampersand that a button would take as a shortcut mark.
        const QString name = QStringLiteral("Ravi <h1 style='color:red'>PAID</h1> & Sons");
        storeCustomer("c-html", name, 13);
        signIn("staff", 1);
        _nav->resize(480, 720);
        DocumentFormScreen* form = open(false);
        form->chooseCustomer(customer("c-html"));
        QCOMPARE(form->customerField()->text(), name);
        form->addLine(line(1, 10));
        form->stepHoldButton()->click();
        QCOMPARE(form->holdChips().size(), 1);
        QPushButton* chip = form->holdChips().first();
        QCOMPARE(chip->accessibleName(), name + " (1)");
        // In a button's text "&&" stands for a plain ampersand and a single one marks a shortcut.
        // No mnemonic here means the ampersand was doubled, and the next check turns it back to
        // compare the name as typed.
        QCOMPARE(QKeySequence::mnemonic(chip->text()), QKeySequence());
        QCOMPARE(chip->text().replace("&&", "&"), QString::fromUtf8("⏸ ") + name + " (1)");
        // Looks through the whole navigator and not just the form, so a label elsewhere on the
        // page that shows the name is covered as well.
        QCOMPARE(testsupport::labelsDrawnAsMarkup(_nav), QStringList());
    }

    // The add button opens the customer form; the customer it stores becomes the choice.
    void addCustomerPicksTheNewOne() {
        signIn("staff", 1);
        DocumentFormScreen* form = open(false);
        form->customerAddButton()->click();
        auto* customerForm = qobject_cast<CustomerFormScreen*>(_nav->currentPage());
        QVERIFY(customerForm);
        customerForm->nameField()->lineEdit()->setText("Ravi Traders");
        customerForm->phoneField()->lineEdit()->setText("9000000001");
        awaitTask(customerForm->save());
        // The new customer reaches the form only after the customer page has closed and handed it
        // back, so the choice is polled for and not read straight after the save.
        QVERIFY(QTest::qWaitFor([&] { return form->selectedCustomer().has_value(); }, 5000));
        QCOMPARE(_nav->currentPage(), form);
        QCOMPARE(form->selectedCustomer()->name, QString("Ravi Traders"));
        QCOMPARE(form->customerField()->text(), QString("Ravi Traders"));
        // The new name must also be among the proposals, so the form's list has followed the store
        // and not just the field's text.
        QVERIFY(form->customerSuggestions().contains("Ravi Traders"));
    }

    // An empty customer field offers every customer when the user moves into it, but not
    // when the form opens with the focus there, nor when focus only comes back from its
    // closing proposals: a click elsewhere would only close them and never reach the button
    // clicked.
    void customerProposalsOpenOnEntryOnly_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("opens");
        QTest::newRow("tab") << int(Qt::TabFocusReason) << true;
        QTest::newRow("click") << int(Qt::MouseFocusReason) << true;
        QTest::newRow("proposals closed") << int(Qt::PopupFocusReason) << false;
        QTest::newRow("put there by the form") << int(Qt::OtherFocusReason) << false;
    }
    void customerProposalsOpenOnEntryOnly() {
        QFETCH(int, reason);
        QFETCH(bool, opens);
        signIn("staff", 1);
        DocumentFormScreen* form = open(false);
        QCompleter* completer = form->customerField()->completer();
        form->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QTRY_VERIFY(form->customerField()->hasFocus()); // the form opens in the field
        // A proposal list opened by a delayed call would appear only once events have run, so a
        // few rounds pass before its absence counts.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        QVERIFY(!completer->popup()->isVisible());      // without proposals
        // The field already has the focus, so setFocus() would send nothing. A focus event made by
        // hand gives each reason its own entry without moving the focus away first.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::FocusReason(reason));
        QCoreApplication::sendEvent(form->customerField(), &focusIn);
        if (opens) {
            QTRY_VERIFY(completer->popup()->isVisible());
        } else {
            // That something does not open cannot be polled for, so the same few rounds of events
            // are run before looking.
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            QVERIFY(!completer->popup()->isVisible());
        }
    }

    // The form reads no product list: "Add Item" offers the store's search a page at a time, a
    // product made with "New Product" is found by its uuid, and a held bill comes back with its
    // products read by reference; the product list controller is never watched.
    void productsReadWhereOffered_data() { kinds_data(); }
    void productsReadWhereOffered() {
        QFETCH(bool, estimate);
        storeProduct("p-sugar", "Sugar", 45, 301, 5); // the oldest: beyond the first page
        // The last argument sets the age, from 10 to 39 here against 5 for Sugar. "Tea 29" is
        // therefore the newest of the 31 products and Sugar the oldest.
        for (int i = 0; i < 30; ++i) storeProduct(QString("p-tea-%1").arg(i), QString("Tea %1").arg(i), 5, 200 + i, 10 + i);
        signIn("staff", 1);
        DocumentFormScreen* form = open(estimate);
        // Uses read() and not watch(), since a check that watched the list would itself bring
        // about what it is meant to rule out.
        auto productList = [] { return state::ProviderContainer::root().read(productProvider); };
        QVERIFY(!productList()->isWatched());
        form->chooseCustomer(customer("c-meena"));

        const auto addDialog = [] { return qobject_cast<saleswidgets::LineItemDialog*>(QApplication::activeModalWidget()); };
        form->addItemButton()->click();
        QTRY_VERIFY(addDialog());
        saleswidgets::LineItemDialog* dialog = addDialog();
        QCOMPARE(dialog->suggestions().size(), saleswidgets::LineItemDialog::maxSuggestions);
        QCOMPARE(dialog->suggestions().first(), QString("Tea 29")); // newest first
        // Sugar was not on the first page, so finding it shows that the typed text searches the
        // store and does not just filter the names already offered.
        QTest::keyClicks(dialog->searchField(), "sug");
        QCOMPARE(dialog->suggestions(), QStringList{"Sugar"});
        QAbstractItemView* popup = dialog->searchField()->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        // The keys go to the popup, which takes the keyboard while it is open: Down marks the
        // single proposal and Return takes it. Two at 45 then make the 90 expected below.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        dialog->qtyField()->lineEdit()->setText("2");
        dialog->submitButton()->click();
        settle();
        QCOMPARE(form->items().size(), 1);
        QCOMPARE(form->items().first().product->uuid, QString("p-sugar"));
        QCOMPARE(form->items().first().total, 90.0);

        // "New Product": the stored product is chosen, not the one the product form returned.
        form->addItemButton()->click();
        QTRY_VERIFY(addDialog());
        // Typed before leaving for the product form, so the quantity has to survive until the
        // dialog is back.
        addDialog()->qtyField()->lineEdit()->setText("3");
        addDialog()->newProductButton()->click();
        QTRY_VERIFY(qobject_cast<ProductFormScreen*>(_nav->currentPage()));
        storeProduct("p-new", "Jaggery", 60, 401, 50);
        // This copy has a uuid and a name but no price. The 60.00 expected in the dialog can
        // therefore only come from the product stored above it.
        Product returned;
        returned.uuid = "p-new";
        returned.translations = jsonio::Translations{{"en", "Jaggery"}};
        _nav->pop(QVariant::fromValue(returned));
        QTRY_VERIFY(addDialog());
        QCOMPARE(addDialog()->chosenProduct()->uuid, QString("p-new"));
        QCOMPARE(addDialog()->priceField()->lineEdit()->text(), QString("60.00"));
        QCOMPARE(addDialog()->qtyField()->lineEdit()->text(), QString("3"));
        addDialog()->submitButton()->click();
        settle();
        QCOMPARE(form->items().size(), 2);

        // Held and resumed: the lines come back with their stored products.
        QVERIFY(form->holdBill());
        QVERIFY(form->items().isEmpty());
        form->resumeHeld(HeldBills::read(*form->kind().held).first());
        // Resuming has to read the products from the store first, so the lines are polled for.
        QTRY_COMPARE(form->items().size(), 2);
        QCOMPARE(form->items().at(0).product->uuid, QString("p-sugar"));
        // The unit's name is not part of the reference a held line keeps; seeing it shows that the
        // full stored product was read.
        QCOMPARE(form->items().at(0).product->unit->name, QString("Piece"));
        QCOMPARE(form->items().at(1).product->uuid, QString("p-new"));
        QVERIFY(!productList()->isWatched());
        // The list has not been loaded even once, on top of having no watcher now.
        QVERIFY(!productList()->state().isData());
    }

    // The form and the counter never wait on the network: with the languages and a pull of
    // the lists held by the server, both show their bills from the local lists.
    void usableWhileTheServerHoldsRequests() {
        signIn("staff", 1);
        // From here on the server leaves GET requests unanswered, whatever their path. It is set
        // before the lists are first read, so they can only be filled from the store.
        _world->server.setFault("GET", "/*", testsupport::FakeFault{.noAnswer = true});
        auto& root = state::ProviderContainer::root();
        QObject watcher; // a list is read only while something watches it
        auto customers = root.watch(customerProvider, &watcher);
        auto products = root.watch(productProvider, &watcher);
        auto branches = root.watch(branchProvider, &watcher);
        QTRY_VERIFY(customers->state().isData() && products->state().isData() && branches->state().isData());
        // The tasks are kept in variables and deliberately not awaited: with no answer coming,
        // waiting for them would hold the test up. They stay under way while the screens open.
        QCoro::Task<SyncOutcome> pullingCustomers = customers->syncOnly();
        QCoro::Task<SyncOutcome> pullingProducts = products->syncOnly();
        QCoro::Task<SyncOutcome> pullingBranches = branches->syncOnly();
        QVERIFY(customers->isSyncing() && products->isSyncing() && branches->isSyncing());
        QWidget* screens[] = {new SaleFormScreen, new SalePosScreen};
        for (QWidget* screen : screens) {
            _nav->push(screen);
            if (auto* form = qobject_cast<DocumentFormScreen*>(screen)) {
                // An empty message means the form shows its fields and not a loading or error
                // text. The limit of two seconds is part of the check, as the screen must not sit
                // out a network wait.
                QTRY_COMPARE_WITH_TIMEOUT(form->bodyMessage(), QString(), 2000);
                QVERIFY(form->addItemButton()->isVisible());
                QVERIFY(form->customerSuggestions().contains("Meena Stores"));
            } else {
                // The array holds only the sale form and the counter, so what is not a document
                // form can be cast without a check.
                auto* counter = static_cast<CounterScreen*>(screen);
                QTRY_COMPARE_WITH_TIMEOUT(counter->bodyState(), QString(), 2000);
            }
            _nav->pop();
        }
        // The server lives on for the tests that follow, so the fault has to be taken back here.
        _world->server.clearFaults();
    }

    // Pictures of the form for a person to look at (MONDREL_GRAB=folder).
    void pictures() {
        const QString folder = qEnvironmentVariable("MONDREL_GRAB");
        if (folder.isEmpty()) QSKIP("MONDREL_GRAB not set");
        AppTheme::apply(AppTheme::lightTheme());
        signIn("shop_admin", std::nullopt);
        DocumentFormScreen* form = open(false);
        form->chooseCustomer(customer("c-meena"));
        form->chooseBranch(branch("b-one"));
        form->addLine(line(2, 40));
        // A line without product or id, so the picture also shows an entry made by hand; without
        // them it does not merge with the rice line.
        DocumentItemUI other = line(1, 12.5);
        other.product.reset();
        other.productId.reset();
        form->addLine(other);
        // The short waits in this test give layout and painting time to finish before each picture
        // is taken.
        QTest::qWait(50);
        _nav->grab().save(folder + "/wide.png");
        _nav->resize(480, 800);
        QTest::qWait(50);
        for (int step = 0; step < 3; ++step) {
            form->setCurrentStep(step);
            QTest::qWait(50);
            _nav->grab().save(folder + QStringLiteral("/narrow-%1.png").arg(step + 1));
        }
        QVERIFY(form->holdBill());
        QTest::qWait(50);
        _nav->grab().save(folder + "/narrow-held.png");
        // Opened on its own here, without the form, to get a picture of the dialog with a product
        // already chosen.
        saleswidgets::LineItemDialog add(saleswidgets::LineItemDialog::storeSearch("en"), "en");
        add.chooseProduct(rice());
        add.show();
        QTest::qWait(50);
        add.grab().save(folder + "/add-item.png");
        add.close();
        // The dialog over the form with its suggestions open, the whole screen (the list is a
        // window of its own), wide and about 600 wide.
        for (int i = 0; i < 30; ++i) storeProduct(QString("p-tea-%1").arg(i), QString("Tea %1").arg(i), 5, 200 + i, 10 + i);
        for (int width : {1280, 600}) {
            _nav->resize(width, 720);
            // Placed in the corner so that the window lies within the screen that is grabbed.
            _nav->move(0, 0);
            form->addItemButton()->click();
            QTRY_VERIFY(qobject_cast<saleswidgets::LineItemDialog*>(QApplication::activeModalWidget()));
            auto* dialog = qobject_cast<saleswidgets::LineItemDialog*>(QApplication::activeModalWidget());
            QTest::keyClicks(dialog->searchField(), "tea");
            QTest::qWait(200);
            QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/add-item-suggestions-%1.png").arg(width));
            // Closes the modal dialog before the next width, so the next click on Add Item reaches
            // the form.
            dialog->reject();
            settle();
        }
    }
};

// Makes the application object and runs the private slots as tests. The class with Q_OBJECT sits
// in a source file and not in a header, which is why the generated moc file is included after it.
QTEST_MAIN(TestDocumentForm)
#include "tst_document_form.moc"
