// The purchase form (the document form with the purchases' parameters), offscreen against the
// real store: numbering (deleted and held numbers never given twice, "LOCAL-" without a
// numbered branch), purchase prices by unit, typed text that is no number refused, the paid
// amount of an edit kept, held purchases found again by uuid, the leave guard's refused hold,
// resume refused while editing or for an unreadable entry, Save and Hold ignored while a
// save runs, a failed save, the supplier's add button, and a whole save to the preview.
#include <QtTest>

#include "app/core/auth/fake_auth.h"
#include "core/listkit/form_field.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/snack_bar.h"
#include "features/branches/branch_kind.h"
#include "features/products/product_kind.h"
#include "features/purchases/purchase_kind.h"
#include "features/purchases/screens/purchase_form_screen.h"
#include "features/purchases/screens/purchase_list_screen.h"
#include "features/purchases/services/purchase_preview_screen.h"
#include "features/sales/widgets/bill_dialogs.h"
#include "features/sales/widgets/line_item_dialog.h"
#include "features/sales/widgets/totals_card.h"
#include "features/supplier/screens/supplier_form_screen.h"
#include "features/supplier/supplier_kind.h"
#include "app/features/form_test_support.h"
#include "support/await_task.h"
#include "support/server_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <qcoro/qcorosignal.h>

using testsupport::awaitTask;
using namespace formtests;
using saleswidgets::LineItemDialog;

namespace {

// Writes the row straight into the store, past the product form. The name goes into the JSON
// unescaped, so it must hold no quote or backslash.
void storeProduct(const QString& uuid, const QString& name, std::optional<qint64> serverId) {
    ProductEntity e;
    e.uuid = uuid;
    e.serverId = serverId;
    e.translationsJson = QStringLiteral(R"({"en":"%1"})").arg(name);
    e.purchasePrice = 10;
    e.synced = true;
    e.updatedAt = 1;
    ProductKind::put(e);
}

// A bare row with just what the numbering looks at: no supplier, branch, items or amounts. A
// deleted purchase stays in the store as a row with its flag set.
void storePurchase(const QString& uuid, const QString& number, bool deleted) {
    PurchaseEntity p;
    p.uuid = uuid;
    p.invoiceNo = number;
    p.deleted = deleted;
    p.updatedAt = 1;
    PurchaseKind::put(p);
}

Unit unit(const QString& name) {
    Unit u;
    u.name = name;
    return u;
}

// Sugar: base unit pcs (id 1) at 10, box of 12 (id 2) at its own 100, crate of 24 (id 3)
// without a price of its own.
Product sugar(std::optional<qint64> id = 501, const QString& uuid = "p-sugar") {
    Product p;
    // 501 is also the server id init() gives the stored "p-sugar" row, so a line made from this
    // product leads back to that row by uuid or by id.
    p.id = id;
    p.uuid = uuid;
    p.purchasePrice = 10;
    // The sale prices differ from the purchase prices, here and on the box, so a dialog that took
    // the wrong side would show 15 or 150 and fail.
    p.salePrice = 15;
    p.unitId = 1;
    p.unit = unit("pcs");
    p.translations = jsonio::Translations{{"en", "Sugar"}};
    ProductMultiUnit box;
    box.unitId = 2;
    box.unit = unit("box");
    box.conversionFactor = 12;
    box.purchasePrice = 100;
    box.salePrice = 150;
    // purchasePrice stays unset on purpose: purchasePrices expects the crate to fall back to the
    // product's 10, not to 24 x 10 = 240.
    ProductMultiUnit crate;
    crate.unitId = 3;
    crate.unit = unit("crate");
    crate.conversionFactor = 24;
    p.multiUnits = {box, crate};
    return p;
}

// Builds a line as the item dialog would hand it over. The unit name is looked up in the product,
// so unit 2 of sugar gives "box". A product without a server id leaves productId empty.
DocumentItemUI line(const Product& p, std::optional<qint64> unitId, double qty, double price) {
    DocumentItemUI l;
    l.product = p;
    l.productId = p.id;
    l.unitId = unitId;
    l.unitName = resolveUnitName(p, unitId);
    l.qty = qty;
    l.price = price;
    // Must come after quantity and price are set, as the total is worked out from them: 2 at 10
    // gives 20.
    l.calculate();
    return l;
}

// Confirms "Payment Details", typing `paid` first unless null; `shown` gets the prefilled text.
void confirmPayment(QString paid = {}, QString* shown = nullptr) {
    // Callers run this before the save that opens the dialog, so the answer is already waiting. A
    // failed QVERIFY in here leaves only the lambda: the dialog then stays unconfirmed and the
    // test function runs on.
    whenDialog([paid, shown](QDialog* d) {
        auto* payment = qobject_cast<saleswidgets::PaymentDetailsDialog*>(d);
        QVERIFY(payment);
        QVERIFY(!payment->asksHead());
        // Read before the next line can overwrite it. The string behind `shown` must live until
        // the dialog has been answered.
        if (shown) *shown = payment->paidField()->lineEdit()->text();
        // Null and empty differ here: the default null keeps the prefilled amount, while "" would
        // clear the field, which the dialog takes as 0.
        if (!paid.isNull()) payment->paidField()->lineEdit()->setText(paid);
        payment->confirm();
    });
}

// Deleted rows are included, so a size check on this list also notices rows that were only
// flagged.
QList<Purchase> storedPurchases() {
    QList<Purchase> list;
    for (const auto& e : PurchaseKind::box().getAll()) list << PurchaseKind::toModel(e);
    return list;
}

// A live purchase without a number appears as an empty string instead of being dropped, so a
// comparison with the expected list still fails on it.
QStringList storedNumbers(bool liveOnly = true) {
    QStringList numbers;
    for (const auto& e : PurchaseKind::box().getAll())
        if (!liveOnly || !e.deleted) numbers << e.invoiceNo.value_or(QString());
    // Sorted so that comparisons do not depend on the order in which the store returns its rows.
    numbers.sort();
    return numbers;
}

// Gives the top-level keys in the order the parsed object walks them. heldEntriesByUuid compares
// them with a list that is not alphabetical, so the order in which an entry is written counts too.
QStringList keysOf(const QString& text) {
    QStringList keys;
    const jsonio::Json j = jsonio::Json::parse(text.toStdString());
    for (auto it = j.begin(); it != j.end(); ++it) keys << QString::fromStdString(it.key());
    return keys;
}

// A form whose store write fails.
class FailingForm : public PurchaseFormScreen {
public:
    using PurchaseFormScreen::PurchaseFormScreen;

protected:
    // The text thrown here is what failedSaveKeepsTheForm expects to read after "Error: ".
    void store(const DocumentDraft&, bool) override { throw std::runtime_error("disk full"); }
};

// What a gated save waits for.
class Gate : public QObject {
    Q_OBJECT
public:
    // Remembers the opening, because a signal is lost on anyone who starts to wait after it was
    // emitted.
    bool isOpen = false;
    void open() {
        // Set before the signal goes out, so code woken by it already sees the gate open.
        isOpen = true;
        emit opened();
    }
signals:
    void opened();
};

// A form whose list refresh waits until the test opens the gate (a save then stays running).
class GatedForm : public PurchaseFormScreen {
public:
    // The gate is borrowed, not owned; it has to outlive the save that waits for it.
    explicit GatedForm(Gate* gate) : _gate(gate) {}

protected:
    // Takes the place of the real refresh, so no list is loaded. With no gate, or one already
    // open, the task finishes without waiting.
    QCoro::Task<void> refreshList() override {
        QPointer<Gate> gate(_gate);
        if (gate && !gate->isOpen) co_await qCoro(gate.data(), &Gate::opened);
    }

private:
    Gate* _gate;
};

} // namespace

// The server fixture and the store last for the whole run, while the navigator and the forms are
// made anew for each test and data row. A test signs in first and then opens its form, because the
// form takes its branch from the signed-in user. Dialogs are answered by handlers set up before
// the action that opens them.
class TestPurchaseForm : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;
    std::unique_ptr<FormWorld> _forms;
    // Borrowed from _forms, so it is valid only between init() and cleanup().
    navigation::Navigator* _nav = nullptr;

    // Without a branch id the user has no branch of their own, and the test has to call
    // chooseBranch() before a save can pass.
    static void signIn(const QString& role, std::optional<qint64> branchId) {
        FormWorld::signIn(role, {"purchases.manage"}, branchId);
    }
    // Without an argument it opens a blank form for a new purchase; tests pass their own form to
    // edit a purchase or to replace one of its steps.
    PurchaseFormScreen* open(PurchaseFormScreen* form = nullptr) {
        return _forms->open(form ? form : new PurchaseFormScreen);
    }
    // The lookup is dereferenced unchecked, so the uuid must be one that init() has stored; the
    // same goes for branch().
    static Supplier supplier(const QString& uuid) { return SupplierKind::toModel(*SupplierKind::findByUuid(uuid)); }
    static Branch branch(const QString& uuid) { return BranchKind::toModel(*BranchKind::findByUuid(uuid)); }
    // A filled form: supplier, and one line of sugar in pcs.
    PurchaseFormScreen* filled(PurchaseFormScreen* form = nullptr) {
        form = open(form);
        form->chooseSupplier(supplier("s-nandi"));
        // Two pcs at 10, so a filled form totals 20. No branch is chosen here: staff get theirs
        // from the sign-in.
        form->addLine(line(sugar(), 1, 2, 10));
        return form;
    }
    // The payment answer is set up before save(), which opens the dialog. Once this has succeeded
    // the form is closed and its pointer must not be used again, so a test that goes on opens a
    // new one.
    bool saveAndClose(DocumentFormScreen* form, QString paid = {}) {
        return _forms->saveAndClose(form, [form, paid] {
            confirmPayment(paid);
            form->save();
        });
    }

private slots:
    void initTestCase() {
        _world = std::make_unique<testsupport::ServerFixture>();
        // Awaited, because init() writes rows into the store right afterwards.
        awaitTask(ObjectBoxStore::init());
    }
    // QtTest calls this before each test and each data row. The tests count on finding no purchase
    // and no held entry from the one before, for example when they expect PUR-B1-00001.
    void init() {
        _forms = std::make_unique<FormWorld>();
        _nav = _forms->nav.get();
        storeSupplier("s-nandi", "Nandi Traders", 21);
        // Two suppliers without a server id, and two such products below: a lookup that took one
        // absent id as equal to another would find the first and not the one meant.
        storeSupplier("s-local-a", "Local A", std::nullopt);
        storeSupplier("s-local-b", "Local B", std::nullopt);
        storeBranch("b-one", "Main Road", 1);
        // Without a server id there is nothing to build a "PUR-B<id>-" number from; this branch
        // serves the "LOCAL-" cases.
        storeBranch("b-new", "Annexe", std::nullopt);
        storeProduct("p-sugar", "Sugar", 501);
        storeProduct("p-local-a", "Dal", std::nullopt);
        storeProduct("p-local-b", "Oil", std::nullopt);
    }
    void cleanup() {
        // Cleared first, as the navigator it points to goes with _forms.
        _nav = nullptr;
        _forms.reset();
    }
    void cleanupTestCase() { _world.reset(); }

    // The number shown and the number stored.
    void numbering_data() {
        // "staff@9" means staff signed in to branch 9, which init() does not store.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("branchUuid"); // chosen by a shop admin ("" for staff of branch 1)
        QTest::addColumn<QStringList>("stored");  // numbers stored before; "-" prefix: deleted
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved");       // "LOCAL-": that prefix and the time
        QTest::newRow("first") << "staff" << "" << QStringList{} << "PUR-B1-00001" << "PUR-B1-00001";
        // "PUR-B12-00040" also begins with "PUR-B1", so a match that left out the dash after the
        // branch id would give 00041 here.
        QTest::newRow("other branches and OFF numbers do not count")
            << "staff" << "" << QStringList{"PUR-B12-00040", "OFF-B1-00099", "LOCAL-17"} << "PUR-B1-00001"
            << "PUR-B1-00001";
        // The highest live number is 2 and the deleted one is 3. Looking at live rows alone would
        // hand out 00003 a second time.
        QTest::newRow("a deleted purchase's number is not given again")
            << "staff" << "" << QStringList{"PUR-B1-00002", "-PUR-B1-00003"} << "PUR-B1-00004" << "PUR-B1-00004";
        // The admin is signed in to branch 1 but picks the annexe, so the chosen branch decides
        // the number.
        QTest::newRow("branch without server id") << "shop_admin" << "b-new" << QStringList{} << "LOCAL-" << "LOCAL-";
        // The number field stays empty, yet the stored purchase still gets a number at the save.
        QTest::newRow("staff of no stored branch: no branch, no number")
            << "staff@9" << "" << QStringList{} << "" << "LOCAL-";
    }
    void numbering() {
        QFETCH(QString, role);
        QFETCH(QString, branchUuid);
        QFETCH(QStringList, stored);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        // The rows go in before the form opens, since its number depends on them. "-PUR-B1-00003"
        // becomes the number PUR-B1-00003 on a deleted row, and the index keeps the uuids apart.
        for (int i = 0; i < stored.size(); ++i)
            storePurchase(QStringLiteral("old-%1").arg(i), stored[i].startsWith('-') ? stored[i].mid(1) : stored[i],
                          stored[i].startsWith('-'));
        const qint64 branchId = role.endsWith("@9") ? 9 : 1;
        signIn(role.section('@', 0, 0), branchId);
        PurchaseFormScreen* form = filled();
        if (!branchUuid.isEmpty()) form->chooseBranch(branch(branchUuid));
        // Thirteen digits is the length of a time in milliseconds since 1970, for dates from 2001
        // to 2286. The value changes from run to run, so only its shape is checked.
        const QRegularExpression local("^LOCAL-\\d{13}$");
        if (shown == "LOCAL-") QVERIFY2(local.match(form->number()).hasMatch(), qPrintable(form->number()));
        else QCOMPARE(form->number(), shown);
        QVERIFY(saveAndClose(form));
        const QList<Purchase> all = storedPurchases();
        QString number;
        // Rows put in by this test have uuids starting with "old-"; the one left is the purchase
        // the form saved.
        for (const Purchase& p : all)
            if (!p.uuid.startsWith("old-")) number = p.invoiceNo.value_or(QString());
        if (saved == "LOCAL-") QVERIFY2(local.match(number).hasMatch(), qPrintable(number));
        else QCOMPARE(number, saved);
    }

    // A held purchase keeps the number the form showed; the purchase saved meanwhile takes it,
    // so the resumed one takes the next.
    void heldNumberNotGivenTwice() {
        signIn("staff", 1);
        PurchaseFormScreen* form = filled();
        QVERIFY(form->holdBill());
        QCOMPARE(snackText(form), QString("Purchase Held"));
        // Holding empties the form for the next purchase but leaves it open.
        QVERIFY(form->items().isEmpty() && !form->selectedSupplier() && form->partyField()->text().isEmpty());
        // A held entry does not reserve its number: the emptied form offers 00001 again.
        QCOMPARE(form->number(), QString("PUR-B1-00001"));
        form->chooseSupplier(supplier("s-nandi"));
        form->addLine(line(sugar(), 2, 1, 100));
        QVERIFY(saveAndClose(form));
        form = open();
        form->resumeHeld(HeldBills::read(HeldBillKind::purchases()).first());
        // On resuming, the form still shows the held number although a stored purchase has it by
        // now. The clash is settled at the save, which stores 00002.
        QCOMPARE(form->number(), QString("PUR-B1-00001"));
        QVERIFY(saveAndClose(form));
        QCOMPARE(storedNumbers(), (QStringList{"PUR-B1-00001", "PUR-B1-00002"}));
    }

    // Purchase prices: a unit's own, else the product's, never times the factor.
    void purchasePrices_data() {
        QTest::addColumn<bool>("baseUnit");
        QTest::addColumn<qint64>("chosenUnit"); // 0: as the product is chosen
        QTest::addColumn<QString>("price");
        QTest::newRow("base unit") << true << qint64(0) << "10.00";
        QTest::newRow("box, own price") << true << qint64(2) << "100.00";
        QTest::newRow("crate, no own price: the product's, not x24") << true << qint64(3) << "10.00";
        QTest::newRow("back to pcs") << true << qint64(1) << "10.00";
        // With no base unit the unit list begins with the box, so choosing the product already
        // sets the box's 100.
        QTest::newRow("no base unit: the first extra unit's own") << false << qint64(0) << "100.00";
    }
    void purchasePrices() {
        QFETCH(bool, baseUnit);
        QFETCH(qint64, chosenUnit);
        QFETCH(QString, price);
        Product p = sugar();
        if (!baseUnit) {
            // Both the id and the unit go, so nothing of the base unit is left for the dialog to
            // offer.
            p.unitId.reset();
            p.unit.reset();
        }
        LineItemDialog dialog(LineItemDialog::storeSearch("en"), "en", nullptr, {PriceSide::purchase, true});
        dialog.chooseProduct(p);
        // 0 leaves the unit that chooseProduct() picked. For unit 1 the dialog goes to the box
        // first, at 100.00, and must then return to 10.00.
        if (chosenUnit) {
            dialog.chooseUnit(chosenUnit == 2 ? 3 : 2); // from another unit, so the price is set again
            dialog.chooseUnit(chosenUnit);
        }
        QCOMPARE(dialog.priceField()->lineEdit()->text(), price);
        // The box comes second, behind pcs, or first when there is no base unit.
        QCOMPARE(dialog.unitField()->itemText(baseUnit ? 1 : 0), QString("box (x12.0)"));
        dialog.qtyField()->lineEdit()->setText("3");
        dialog.submit();
        QVERIFY(dialog.line());
        QCOMPARE(dialog.line()->price, price.toDouble());
        // The factor stays out of the total as well: 3 boxes at 100 make 300, not 3 x 12 x 100.
        QCOMPARE(dialog.line()->total, 3 * price.toDouble());
    }

    // Text that is no number, or out of range, is refused under its field; empty is the default.
    void typedNumbers_data() {
        QTest::addColumn<QString>("field"); // qty, price, discount, paid
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // "" accepted
        QTest::addColumn<double>("value");
        QTest::newRow("qty text") << "qty" << "two" << "Enter a valid number" << 0.0;
        QTest::newRow("qty nan") << "qty" << "nan" << "Enter a valid number" << 0.0;
        QTest::newRow("qty 0") << "qty" << "0" << "Quantity must be more than 0" << 0.0;
        QTest::newRow("qty empty is 1") << "qty" << "" << "" << 1.0;
        // As kept: in thousandths, at most a thousand million.
        QTest::newRow("qty 0.0004") << "qty" << "0.0004" << "Quantity must be more than 0" << 0.0;
        // Rounded to thousandths before the limits are checked: 0.0005 becomes 0.001 and passes,
        // while 0.0004 becomes 0 and is refused.
        QTest::newRow("qty 0.0005 is 0.001") << "qty" << "0.0005" << "" << 0.001;
        // Rounds up to 1000000000.000, exactly the limit, and is accepted; the next row is one
        // thousandth more.
        QTest::newRow("qty kept as the largest") << "qty" << "999999999.9995" << "" << 1000000000.0;
        QTest::newRow("qty one past the largest") << "qty" << "1000000000.001" << "Quantity is too large" << 0.0;
        QTest::newRow("price inf") << "price" << "inf" << "Enter a valid number" << 0.0;
        QTest::newRow("price negative") << "price" << "-1" << "Price cannot be negative" << 0.0;
        // 1e308 is still a finite double and passes as a number, but times the quantity of 2 it is
        // more than a double can hold.
        QTest::newRow("price overflowing the amount") << "price" << "1e308" << "Amount is too large" << 0.0;
        QTest::newRow("discount text") << "discount" << "5%" << "Enter a valid number" << 0.0;
        // The line is 2 at 10, so the discount may go up to 20 and 21 is just outside.
        QTest::newRow("discount above the amount") << "discount" << "21" << "Discount must be between 0 and ₹20.00" << 0.0;
        QTest::newRow("discount empty is 0") << "discount" << "" << "" << 0.0;
        QTest::newRow("paid text") << "paid" << "abc" << "Enter a valid number" << 0.0;
        QTest::newRow("paid -inf") << "paid" << "-inf" << "Enter a valid number" << 0.0;
        QTest::newRow("paid negative") << "paid" << "-1" << "Paid amount cannot be negative" << 0.0;
        QTest::newRow("paid empty is 0") << "paid" << "" << "" << 0.0;
    }
    void typedNumbers() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(double, value);
        // The paid amount belongs to another dialog, so these rows are finished here and never
        // reach the line dialog.
        if (field == "paid") {
            saleswidgets::PaymentDetailsDialog dialog(20.0);
            QCOMPARE(dialog.paidField()->lineEdit()->text(), QString("20.00"));
            dialog.paidField()->lineEdit()->setText(typed);
            dialog.confirm();
            QCOMPARE(dialog.paidField()->error(), message);
            // The dialog is never shown, and a QDialog's result starts as Rejected; a refused
            // confirm() must leave it so.
            QCOMPARE(dialog.result(), int(message.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
            if (message.isEmpty()) QCOMPARE(dialog.paidAmount(), value);
            return;
        }
        // Starts from a valid line, so the one field typed over below is the only possible cause
        // of a refusal.
        LineItemDialog dialog(line(sugar(), 1, 2, 10), "en", nullptr, {PriceSide::purchase, true});
        listkit::FormField* f = field == "qty" ? dialog.qtyField() : field == "price" ? dialog.priceField() : dialog.discountField();
        f->lineEdit()->setText(typed);
        dialog.submit();
        QCOMPARE(f->error(), message);
        // A refused submit() leaves no line behind, so a caller cannot pick up half-checked
        // values.
        QCOMPARE(dialog.line().has_value(), message.isEmpty());
        // 17 significant digits are enough to tell any two doubles apart. Only quantity and
        // discount have accepted rows, so the price is not read here.
        if (message.isEmpty()) // exactly, not as near as a fuzzy compare of doubles allows
            QCOMPARE(QString::number(field == "qty" ? dialog.line()->qty : dialog.line()->discount, 'g', 17),
                     QString::number(value, 'g', 17));
    }

    // An edit's payment starts from the stored paid amount (a new purchase from the total);
    // the payment dialog asks no account head.
    void paidAmount_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");
        QTest::newRow("new: the grand total") << false << "20.00" << 20.0;
        QTest::newRow("edit: what was paid") << true << "7.50" << 7.5;
    }
    void paidAmount() {
        QFETCH(bool, edit);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        signIn("staff", 1);
        PurchaseFormScreen* form = nullptr;
        if (edit) {
            Purchase p;
            p.uuid = "pur-1";
            p.id = 90;
            p.supplier = supplier("s-nandi");
            p.branch = branch("b-one");
            p.invoiceNo = "PUR-B1-00009";
            p.purchaseDate = QDateTime(QDate(2025, 3, 5), QTime(10, 0));
            p.paid = 7.5;
            p.items.append(line(sugar(), 1, 2, 10).toModel());
            // The row being edited has to be in the store under the same uuid, so that the save
            // can replace it. It carries neither paid amount nor total: the values checked below
            // come from the form's save.
            storePurchase("pur-1", "PUR-B1-00009", false);
            form = open(new PurchaseFormScreen(p));
            QCOMPARE(form->appBar()->title(), QString("Edit Purchase"));
            QCOMPARE(form->saveButton()->text(), QString("Update"));
        } else {
            form = filled();
            QCOMPARE(form->appBar()->title(), QString("Add Purchase"));
        }
        QString prefilled;
        // Turns null when the form is destroyed, which is the sign that the save has finished;
        // `form` itself must not be touched after that.
        QPointer<DocumentFormScreen> alive(form);
        confirmPayment({}, &prefilled);
        form->save();
        QVERIFY(QTest::qWaitFor([&] { return !alive; }, 5000));
        QCOMPARE(prefilled, shown);
        const QList<Purchase> all = storedPurchases();
        // One row in both cases: the edit wrote over "pur-1" instead of adding a second purchase.
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first().paid, stored);
        QCOMPARE(all.first().total, 20.0);
        if (edit) QCOMPARE(all.first().invoiceNo, std::optional<QString>("PUR-B1-00009"));
    }

    // Suppliers and products without server ids are found again by uuid, never by a shared
    // absent id; an older entry without uuids matches only a non-null id.
    void heldEntriesByUuid() {
        signIn("shop_admin", std::nullopt);
        PurchaseFormScreen* form = open();
        // The second of the two suppliers without an id, so a match of null with null would bring
        // back "s-local-a" and be noticed.
        form->chooseSupplier(supplier("s-local-b"));
        form->chooseBranch(branch("b-new"));
        const Product dal = ProductKind::toModel(*ProductKind::findByUuid("p-local-a"));
        const Product oil = ProductKind::toModel(*ProductKind::findByUuid("p-local-b"));
        form->addLine(line(dal, 1, 1, 5));
        form->addLine(line(oil, 1, 2, 7)); // no ids on either: two lines, not merged
        QCOMPARE(form->items().size(), 2);
        QVERIFY(form->holdBill());
        // Each held purchase is one JSON text in this list of strings in the preferences.
        const QStringList texts = state::Preferences::getStringList("purchase_hold").value();
        QCOMPARE(texts.size(), 1);
        QCOMPARE(keysOf(texts.first()), (QStringList{"supplierId", "supplierUuid", "supplierName", "branchId", "branchUuid",
                                                      "invoiceNo", "purchaseDate", "discount", "items"}));

        // An older entry naming nothing by id: no supplier, no product, not the first without an id.
        HeldBills::append(HeldBillKind::purchases(),
                          HeldBills::decode(R"({"supplierId": null, "supplierName": "Local A", "branchId": 1,
                              "invoiceNo": "PUR-B1-00003", "purchaseDate": "2025-03-05T14:30:00.000", "discount": "2.5",
                              "items": [{"productId": null, "unitId": 1, "qty": 3, "price": 4, "total": 99},
                                        {"productId": 501, "unitId": 2}]})",
                                            HeldBillKind::purchases()));

        // The first entry is the one just held. Resuming takes it off the list, which makes the
        // older entry the first one further down.
        form->resumeHeld(HeldBills::read(HeldBillKind::purchases()).first());
        QCOMPARE(form->selectedSupplier()->uuid, QString("s-local-b"));
        QCOMPARE(form->selectedBranch()->uuid, QString("b-new"));
        QCOMPARE(form->items().size(), 2);
        QCOMPARE(form->items()[0].product->uuid, QString("p-local-a"));
        QCOMPARE(form->items()[1].product->uuid, QString("p-local-b"));

        // The form now has the resumed lines in it, so the next resume asks before replacing them.
        // The answer must be set up beforehand.
        clickInDialog("Discard");
        form->resumeHeld(HeldBills::read(HeldBillKind::purchases()).first());
        settle();
        QVERIFY(!form->selectedSupplier());
        QVERIFY(form->partyField()->text().isEmpty());
        // The older entry has no branch uuid, but its branchId 1 is a real id and finds the
        // branch.
        QCOMPARE(form->selectedBranch()->uuid, QString("b-one"));
        QCOMPARE(form->number(), QString("PUR-B1-00003"));
        QCOMPARE(form->date(), QDateTime(QDate(2025, 3, 5), QTime(14, 30)));
        QVERIFY(!form->items()[0].product);
        // 3 at 4 gives 12, against the 99 written in the entry.
        QCOMPARE(form->items()[0].total, 12.0); // recomputed, whatever "total" said
        QCOMPARE(form->items()[1].product->uuid, QString("p-sugar"));
        // The entry gave neither quantity nor price for this line: the quantity becomes 1, and the
        // line adds nothing to the subtotal below.
        QCOMPARE(form->items()[1].qty, 1.0);
        QCOMPARE(form->subtotal(), 12.0);
        // 12 less the discount of 2.5, which the entry holds as text and not as a number.
        QCOMPARE(form->total(), 9.5);
        QVERIFY(HeldBills::read(HeldBillKind::purchases()).isEmpty());
    }

    // The guard's "Hold" keeps the form open when the hold is refused.
    void guardHoldRefusedStaysOpen() {
        signIn("shop_admin", std::nullopt);
        PurchaseFormScreen* form = open();
        form->addLine(line(sugar(), 1, 1, 10)); // no supplier, no branch
        QString asked;
        // Plays the user who presses "Hold" in the leave dialog, and keeps the title so that the
        // test can tell which dialog came up.
        whenDialog([&asked](QDialog* d) {
            asked = d->windowTitle();
            for (auto* b : d->findChildren<QPushButton*>())
                if (b->text() == "Hold") b->click();
        });
        QTest::keyClick(form->numberField(), Qt::Key_Escape);
        settle();
        QCOMPARE(asked, QString("Unsaved Purchase"));
        QCOMPARE(snackText(form), QString("Select supplier and branch"));
        // The refused hold must neither leave the page nor lose the line.
        QCOMPARE(_nav->currentPage(), form);
        QCOMPARE(form->items().size(), 1);
        // There is no value at all, not merely an empty list: the refused hold never wrote the
        // preference.
        QVERIFY(!state::Preferences::getStringList("purchase_hold"));
    }

    // Resuming while a stored purchase is edited would save the entry over it: refused. An
    // entry that cannot be read is listed, refused with a message, and stays with the others.
    void resumeRefusals() {
        signIn("staff", 1);
        // Put in before the hold below, so the unreadable text is entry 0 and the good one entry
        // 1. The hold must add to the list and leave the bad text in place.
        state::Preferences::setStringList("purchase_hold", {"not json"});
        PurchaseFormScreen* form = filled();
        QVERIFY(form->holdBill());
        const QList<HeldEntry> all = HeldBills::readAll(HeldBillKind::purchases());
        QCOMPARE(all.size(), 2);
        QVERIFY(!all[0].readable && all[1].readable);
        form->resumeHeld(all[0]);
        QCOMPARE(snackText(form), QString("This held purchase cannot be read; it was skipped"));
        // The hold had already emptied the form, so the refused entry must have put nothing into
        // it.
        QVERIFY(form->items().isEmpty());
        QCOMPARE(HeldBills::readAll(HeldBillKind::purchases()).size(), 2);
        _nav->resize(480, 720);
        QTRY_COMPARE(form->holdChips().size(), 2);
        QCOMPARE(form->holdChips()[0]->accessibleName(), QString("Unreadable held entry"));
        // The held purchase has one line of quantity 2, so the 1 in brackets counts lines.
        QCOMPARE(form->holdChips()[1]->accessibleName(), QString("Nandi Traders (1)"));

        // Not in the store and without a server id: being opened with a purchase is enough for the
        // form to count as editing.
        Purchase p;
        p.uuid = "pur-1";
        p.supplier = supplier("s-nandi");
        p.invoiceNo = "PUR-B1-00009";
        p.purchaseDate = QDateTime::currentDateTime();
        // A box line, while the held entry has pcs; the unit check at the end would notice if the
        // entry had replaced it.
        p.items.append(line(sugar(), 2, 1, 100).toModel());
        PurchaseFormScreen* edit = open(new PurchaseFormScreen(p));
        edit->resumeButton()->click(); // no list either
        QCOMPARE(snackText(edit), QString("Cannot resume a held purchase while editing"));
        QVERIFY(!QApplication::activeModalWidget());
        // The next refusal has the same text, so the first message is hidden or it could pass for
        // the second.
        widgets::currentSnackBar(edit)->hide();
        // Calls the resume directly, past the button, so the refusal has to be in this path as
        // well.
        edit->resumeHeld(all[1]);
        QCOMPARE(snackText(edit), QString("Cannot resume a held purchase while editing"));
        QCOMPARE(edit->number(), QString("PUR-B1-00009"));
        QCOMPARE(edit->items().first().unitId, std::optional<qint64>(2));
        QCOMPARE(HeldBills::readAll(HeldBillKind::purchases()).size(), 2);
    }

    // While a save runs, the narrow Save and Hold do nothing.
    void saveAndHoldIgnoredWhileSaving() {
        signIn("staff", 1);
        _nav->resize(480, 720);
        Gate gate;
        PurchaseFormScreen* form = filled(new GatedForm(&gate));
        QPointer<DocumentFormScreen> alive(form);
        form->setCurrentStep(2);
        // Answers the first payment dialog only; a second one would stay open and be seen by the
        // modal check below.
        confirmPayment();
        form->stepSaveButton()->click();
        // From here the first save is past its payment dialog and cannot finish, because
        // refreshList() waits for the gate.
        QVERIFY(QTest::qWaitFor([&] { return alive && alive->isSaving(); }, 5000));
        form->stepHoldButton()->click();
        form->stepSaveButton()->click();
        QVERIFY(!QApplication::activeModalWidget()); // no second payment dialog
        // A hold that went through would have emptied the form.
        QCOMPARE(form->items().size(), 1);
        // Lets the first save run to its end, which closes the form.
        gate.open();
        QVERIFY(QTest::qWaitFor([&] { return !alive; }, 5000));
        // A second save would have left another number beside this one.
        QCOMPARE(storedNumbers(), QStringList{"PUR-B1-00001"});
        QVERIFY(!state::Preferences::getStringList("purchase_hold"));
    }

    void failedSaveKeepsTheForm() {
        signIn("staff", 1);
        PurchaseFormScreen* form = filled(new FailingForm);
        confirmPayment();
        form->save();
        // A failed save does not close the form, so the wait is for its message instead.
        QVERIFY(QTest::qWaitFor([&] { return !snackText(form).isEmpty(); }, 5000));
        QCOMPARE(snackText(form), QString("Error: disk full"));
        QCOMPARE(_nav->currentPage(), form);
        // The saving state has to be undone after the error, or the user could not try again.
        QVERIFY(!form->isSaving() && form->saveButton()->isEnabled());
        QCOMPARE(form->items().size(), 1);
    }

    // The add button opens the supplier form; the supplier it stores becomes the choice.
    void addSupplierPicksTheNewOne() {
        signIn("staff", 1);
        PurchaseFormScreen* form = open();
        QCOMPARE(form->partyAddButton()->accessibleName(), QString("Add Supplier"));
        // The empty field offers every supplier; closing the list leaves it closed.
        form->window()->activateWindow();
        // A widget gets keyboard focus only in an active window, so this has to hold before the
        // focus check.
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        form->partyField()->setFocus();
        QTRY_VERIFY(form->partyField()->hasFocus());
        // setFocus() reports no Tab as its reason, so an event with the Tab reason is sent by
        // hand, as if the user had tabbed into the field.
        QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(form->partyField(), &tabbedIn);
        QWidget* popup = form->partyField()->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        // The key goes to the popup and not to the field, as an open popup is what receives the
        // keyboard.
        QTest::keyClick(popup, Qt::Key_Escape);
        // Gives anything queued by the closing a chance to run, so a list that opened itself again
        // would be caught.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        QVERIFY(!popup->isVisible());
        form->partyAddButton()->click();
        auto* supplierForm = qobject_cast<SupplierFormScreen*>(_nav->currentPage());
        QVERIFY(supplierForm);
        supplierForm->nameField()->lineEdit()->setText("Ravi Wholesale");
        awaitTask(supplierForm->save());
        // The choice may arrive after the supplier form's own save is done, hence the wait.
        QVERIFY(QTest::qWaitFor([&] { return form->selectedSupplier().has_value(); }, 5000));
        QCOMPARE(_nav->currentPage(), form);
        QCOMPARE(form->partyField()->text(), QString("Ravi Wholesale"));
        // The new name must also be among the suggestions, not just in the field.
        QVERIFY(form->partySuggestions().contains("Ravi Wholesale"));
    }

    // The list's "Add Purchase" page; two units of one product, merged per unit, a bill
    // discount, the payment, the stored purchase, the result and the preview.
    void saveToPreview() {
        signIn("shop_admin", std::nullopt);
        QWidget* page = purchaseFormPage(std::nullopt);
        auto* form = qobject_cast<PurchaseFormScreen*>(page);
        QVERIFY(form);
        open(form);
        // No payment answer is set up for the refused saves: the checks have to stop them before
        // that dialog opens, supplier first and then branch.
        form->save();
        QCOMPARE(snackText(form), QString("Please select supplier"));
        form->chooseSupplier(supplier("s-nandi"));
        form->save();
        QCOMPARE(snackText(form), QString("Please select branch"));
        form->chooseBranch(branch("b-one"));
        QCOMPARE(form->number(), QString("PUR-B1-00001"));
        form->addLine(line(sugar(), 1, 2, 10));
        form->addLine(line(sugar(), 2, 1, 100));
        // The merged line has 1 + 2 = 3 boxes at 100; the 90 given here is dropped.
        form->addLine(line(sugar(), 2, 2, 90)); // merged into the box line at its price
        QCOMPARE(form->items().size(), 2);
        form->totalsCard()->discountField()->setText("abc");
        form->save();
        QCOMPARE(form->totalsCard()->discountRow()->error(), QString("Enter a valid number"));
        form->totalsCard()->discountField()->setText("20");
        // QLineEdit reports setText() as a change but not as an edit by the user, so the card's
        // signal is emitted by hand.
        emit form->totalsCard()->discountEdited("20");
        // 2 x 10 + 3 x 100 = 320, less the discount of 20.
        QCOMPARE(form->total(), 300.0);
        QVariant result;
        connect(_nav, &navigation::Navigator::pageRemoved, this, [&](QWidget*, const QVariant& r) {
            // Pages can also go without a result; those must not overwrite the purchase the form
            // returned.
            if (r.isValid()) result = r;
        });
        // 250 is less than the total of 300, so the stored paid amount can only be the typed one
        // and not the prefilled total.
        QVERIFY(saveAndClose(form, "250"));
        QVERIFY(QTest::qWaitFor([&] { return qobject_cast<PurchasePreviewScreen*>(_nav->currentPage()); }, 5000));
        const Purchase saved = result.value<Purchase>();
        QCOMPARE(saved.invoiceNo, std::optional<QString>("PUR-B1-00001"));
        const Purchase stored = storedPurchases().first();
        // The purchase handed back to the page below and the stored row must be one and the same.
        QCOMPARE(stored.uuid, saved.uuid);
        QCOMPARE(stored.supplier->uuid, QString("s-nandi"));
        QCOMPARE(stored.branch->uuid, QString("b-one"));
        QCOMPARE(stored.subtotal, 320.0);
        QCOMPARE(stored.discount, 20.0);
        QCOMPARE(stored.total, 300.0);
        QCOMPARE(stored.paid, 250.0);
        QCOMPARE(stored.items.size(), 2);
        QCOMPARE(stored.items[1].unitId, std::optional<qint64>(2));
        QCOMPARE(stored.items[1].quantity, 3.0);
        QCOMPARE(stored.items[1].price, 100.0);
        QCOMPARE(stored.items[1].unitName, std::optional<QString>("box"));
    }
};

// Creates the QApplication the widgets need. The moc file is included after it because classes
// with Q_OBJECT are defined in this source file itself.
QTEST_MAIN(TestPurchaseForm)
#include "tst_purchase_form.moc"
