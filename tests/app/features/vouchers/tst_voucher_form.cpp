// The voucher form offscreen, against the real store and the fake server's summary: the
// amount's validation, the two balance lines of receipts and payments (sign and colour), one
// party at a time, parties matched by uuid, the customer stored as the field shows it (picked,
// erased, typed over), a failed or overtaken balance lookup, and Save (stored, closed with the
// record; a failed store keeps the form).
#include <QtTest>

#include "core/api/api_client.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/theme/app_theme.h"
#include "core/widgets/snack_bar.h"
#include "features/account_head/account_head_kind.h"
#include "features/customers/customer_kind.h"
#include "features/supplier/supplier_kind.h"
#include "features/supplier/supplier_provider.h"
#include "features/customers/customer_provider.h"
#include "features/account_head/account_head_provider.h"
#include "features/vouchers/screens/voucher_form_for.h"
#include "app/features/form_test_support.h"
#include "support/await_task.h"
#include "support/server_fixture.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QRandomGenerator>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using jsonio::Json;
using testsupport::awaitTask;
using namespace formtests;
using testsupport::FakeFault;
using testsupport::FakeRequest;
using testsupport::FakeResponse;

namespace {

// Waits until `done` holds, driving the event loop (no fixed sleep).
template <class F>
bool settle(F done) {
    // Gives up after five seconds and returns false, so a caller that depends on the condition has
    // to check the result.
    return QTest::qWaitFor(done, 5000);
}

// Chooses entry `index` from the drop-down's own list with a click on its row, scrolled into
// view.
void clickEntry(QComboBox* box, int index) {
    box->showPopup();
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    list->scrollTo(list->model()->index(index, 0)); // a long list shows the row first
    const QRect row = list->visualRect(list->model()->index(index, 0));
    // The pointer is moved over the row before the click, as a hand would do it, because the list
    // of a combo box marks the row under the pointer.
    QTest::mouseMove(list->viewport(), row.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    // The list closes once the choice is taken. Waiting for that keeps the caller from sending
    // keys while the pop-up still holds the keyboard.
    QTRY_VERIFY(!list->isVisible());
}

// Chooses entry `index` from the drop-down's own list with the arrow keys and Enter.
void keyToEntry(QComboBox* box, int index) {
    box->showPopup();
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    // The list opens on the entry the box has marked; -1 stands for none marked.
    const int from = list->currentIndex().isValid() ? list->currentIndex().row() : -1;
    // With nothing marked, Home puts the mark on row 0, which is where the loop below then starts
    // counting.
    if (from < 0) QTest::keyClick(list, Qt::Key_Home);
    // Sends one key for each row between the mark and the target. From row 4 to row 2 that is Up
    // twice; from no mark to row 2 it is Home and then Down twice; on the target row itself no
    // arrow is sent and Enter alone takes it.
    for (int i = qMax(from, 0); i != index; i += index > i ? 1 : -1) QTest::keyClick(list, index > i ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
}

// Turns the mouse wheel over the drop-down by one notch (down: towards the later entries).
void wheel(QComboBox* box, bool down) {
    const QPointF at = QPointF(box->rect().center());
    // Wheel angles are given in eighths of a degree, so 120 is the usual notch of 15 degrees. A
    // negative angle turns towards the user, which moves to later entries.
    QWheelEvent event(at, box->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Delivered at once and not queued: the event lives on this stack frame, and the caller
    // expects the step to be done on return.
    QApplication::sendEvent(box, &event);
}

// A receipt form whose store fails.
class FailingReceiptForm : public ReceiptFormScreen {
public:
    using ReceiptFormScreen::ReceiptFormScreen;
    // How often saving reached the store, which tells a store that failed apart from a save that
    // was refused earlier by validation.
    int attempts = 0;

protected:
    // Throws before anything is stored. The text is the one failedStoreKeepsTheForm looks for in
    // the snack bar.
    void storeVoucher(const VoucherDraft&, bool) override {
        ++attempts;
        throw std::runtime_error("ObjectBoxStore not initialized");
    }
};

} // namespace

class TestVoucherForm : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;
    std::unique_ptr<navigation::Navigator> _nav;

    // The summary answers with one customer row (id 11) and one supplier row (id 21).
    void answerBalances(double customer, double supplier) {
        // A row is given only for the kind of id that the request names, and the value of the id
        // is not looked at. A request that names neither gets an empty list, which is how a party
        // without a server id comes to a balance of 0.
        _world->server.addRoute("GET", "/reports/summary", [customer, supplier](const FakeRequest& r) {
            Json rows = Json::array();
            if (r.query.hasQueryItem("customer_id"))
                rows.push_back(Json{{"account_id", 11}, {"type", "customer"}, {"closing", customer}});
            if (r.query.hasQueryItem("supplier_id"))
                rows.push_back(Json{{"account_id", 21}, {"type", "supplier"}, {"closing", supplier}});
            return FakeResponse::json(Json{{"data", rows}});
        });
    }
    template <class Form>
    Form* open(Form* form) {
        _nav->push(form);
        // The form counts as ready once its body message is empty. The wait's result is not
        // checked here; a form that does not get there fails in the checks of the test that opened
        // it.
        [[maybe_unused]] const bool ready = settle([form] { return form->bodyMessage().isEmpty(); });
        return form;
    }
    // A new receipt or payment, shown and active, among more customers: Lake Stores (id 14)
    // and two named Ravi (ids 12 and 13); each customer's balance is ten times its id.
    VoucherFormScreen* openAmongNamesakes(bool payment) {
        storeCustomer("c-lake", "Lake Stores", 14, {}, 14);
        storeCustomer("c-ravi-1", "Ravi", 12, {}, 13);
        storeCustomer("c-ravi-2", "Ravi", 13, {}, 12);
        _world->server.addRoute("GET", "/reports/summary", [](const FakeRequest& r) {
            // The answer is worked out from the id asked for, so the balance shown tells which
            // customer was looked up: id 13 gives 130. A request without customer_id reads as 0
            // and gives 0.
            const qint64 id = r.query.queryItemValue("customer_id").toLongLong();
            return FakeResponse::json(Json{{"data", Json::array({Json{{"account_id", id}, {"type", "customer"}, {"closing", id * 10}}})}});
        });
        // The window is shown before the form is opened and activated after it, because keys,
        // focus and completer pop-ups need a visible, active window. Callers still wait for the
        // activation themselves.
        _nav->show();
        VoucherFormScreen* form = payment ? static_cast<VoucherFormScreen*>(open(new PaymentFormScreen))
                                          : static_cast<VoucherFormScreen*>(open(new ReceiptFormScreen));
        _nav->activateWindow();
        return form;
    }
    // Takes a uuid, whatever its name says. The result of the lookup is dereferenced, so the
    // customer must have been stored before.
    static Customer customerNamed(const QString& uuid) { return CustomerKind::toModel(*CustomerKind::findByUuid(uuid)); }
    static Supplier supplierNamed(const QString& uuid) { return SupplierKind::toModel(*SupplierKind::findByUuid(uuid)); }
    // The colour set in the label's palette, which a style sheet may override on screen;
    // drawnGreen looks at the pixels instead.
    static QColor colourOf(QLabel* l) { return l->palette().color(QPalette::WindowText); }
    // Whether the label, as drawn, has text in green (some pixel clearly greener than red and blue).
    static bool drawnGreen(QLabel* l) {
        const QImage image = l->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The margin of 40 keeps grey, black and the faint colour fringes of smoothed text
                // from counting: (100, 130, 100) is not green, (60, 140, 60) is.
                if (c.green() > c.red() + 40 && c.green() > c.blue() + 40) return true;
            }
        return false;
    }

private slots:
    void initTestCase() {
        _world = std::make_unique<testsupport::ServerFixture>();
        awaitTask(ObjectBoxStore::init());
    }
    // The fake server lives for the whole run, so the faults and requests of the test before are
    // cleared here, while the store is filled anew. Ids 11 and 21 are those answerBalances uses in
    // its rows. Asha and Bhavna have no server id, which makes them equal to anything that
    // compares ids.
    void init() {
        state::Preferences::clear();
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        _world->server.clearFaults();
        _world->server.clearRequests();
        ApiClient::instance().setBaseUrl(_world->server.baseUrl());
        storeCustomer("c-meena", "Meena Stores", 11, {}, 11);
        storeCustomer("c-new-1", "Asha", std::nullopt);
        storeCustomer("c-new-2", "Bhavna", std::nullopt);
        storeSupplier("s-kaveri", "Kaveri Wholesale", 21);
        storeHead("h-rent", "Rent", 3);
        _nav = std::make_unique<navigation::Navigator>(std::vector<navigation::RouteDefinition>{});
        _nav->resize(1280, 720);
        _nav->push(new QWidget); // the list below the form
    }
    // The navigator goes first and takes the open forms with it, so no form is still watching a
    // provider when the container is cleared. Clearing it makes the next test read its lists from
    // the newly filled store.
    void cleanup() {
        _nav.reset();
        state::ProviderContainer::root().clear();
    }
    void cleanupTestCase() { _world.reset(); }

    void newReceiptStartsAtZero() {
        auto* form = open(new ReceiptFormScreen);
        QCOMPARE(form->currentBalanceLine()->text(), QString("Current Balance: ₹ 0.00"));
        // Compares the two channels instead of naming a colour, so the exact shade stays free to
        // change.
        QCOMPARE(colourOf(form->currentBalanceLine()).green() > colourOf(form->currentBalanceLine()).red(), true);
        form->amountField()->setText("125.5");
        // Without a party the balance is 0, and the receipt adds its amount to it: 0 + 125.50.
        QCOMPARE(form->afterBalanceLine()->text(), QString("After Receipt: ₹ 125.50"));
        QVERIFY(_world->server.requestsTo("GET", "/reports/summary").isEmpty()); // nothing looked up yet
        QCOMPARE(form->saveButton()->accessibleName(), QString("Save"));
    }

    // Under the program's own style sheet, as on screen: the lines of a new form are drawn green.
    void balanceColoursShowUnderTheAppStyle() {
        AppTheme::apply(AppTheme::lightTheme());
        _nav->show();
        auto* form = open(new ReceiptFormScreen);
        QVERIFY(QTest::qWaitForWindowExposed(_nav.get()));
        // Both results are taken before the style sheet is removed and checked after that. A
        // failing QVERIFY leaves the method at once, and the style would then stay on for the
        // tests that follow.
        const bool current = drawnGreen(form->currentBalanceLine());
        const bool after = drawnGreen(form->afterBalanceLine());
        qApp->setStyleSheet(QString());
        QVERIFY(current);
        QVERIFY(after);
    }

    // A receipt adds its amount to the balance and a payment subtracts it. Zero counts as green,
    // and only an amount below it does not. Rounding comes before the sum: a balance of -0.005 is
    // shown as -0.01, and with 0.01 received that gives 0.00, where the unrounded sum would be
    // 0.005.
    void balanceLines_data() {
        QTest::addColumn<bool>("payment");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("afterGreen");
        QTest::newRow("receipt adds") << false << -250.0 << "100" << "Current Balance: ₹ -250.00"
                                      << "After Receipt: ₹ -150.00" << false;
        QTest::newRow("payment subtracts") << true << -250.0 << "100" << "Current Balance: ₹ -250.00"
                                           << "After Payment: ₹ -350.00" << false;
        QTest::newRow("payment to zero is green") << true << 100.0 << "100" << "Current Balance: ₹ 100.00"
                                                  << "After Payment: ₹ 0.00" << true;
        QTest::newRow("empty amount counts 0") << false << 40.0 << "" << "Current Balance: ₹ 40.00"
                                               << "After Receipt: ₹ 40.00" << true;
        // The after line is the shown balance plus the shown amount, to the paisa.
        QTest::newRow("receipt against -0.005") << false << -0.005 << "0.01" << "Current Balance: ₹ -0.01"
                                                << "After Receipt: ₹ 0.00" << true;
        // The amount counts as 1.01, so the line shows 10.00 - 1.01 = 8.99. As a binary number
        // 1.005 lies just below its decimal value; rounding it as it stands would give 1.00 and a
        // line of 9.00.
        QTest::newRow("amount typed with three decimals") << true << 10.0 << "1.005" << "Current Balance: ₹ 10.00"
                                                          << "After Payment: ₹ 8.99" << true;
    }
    void balanceLines() {
        QFETCH(bool, payment);
        QFETCH(double, balance);
        QFETCH(QString, amount);
        QFETCH(QString, current);
        QFETCH(QString, after);
        QFETCH(bool, afterGreen);
        // Both parties get the same closing balance; the customer is the one chosen here.
        answerBalances(balance, balance);
        VoucherFormScreen* form = payment ? static_cast<VoucherFormScreen*>(open(new PaymentFormScreen))
                                          : static_cast<VoucherFormScreen*>(open(new ReceiptFormScreen));
        form->chooseCustomer(customerNamed("c-meena"));
        // Read straight after the choice, before the event loop has run again, so the answer
        // cannot have arrived yet.
        QCOMPARE(form->currentBalanceLine()->text(), QString("Loading balance..."));
        QVERIFY(settle([form] { return !form->balanceLoading(); }));
        // The amount is entered after the balance has arrived, so the after line must also follow
        // a change of the amount alone.
        form->amountField()->setText(amount);
        QCOMPARE(form->currentBalanceLine()->text(), current);
        QCOMPARE(form->afterBalanceLine()->text(), after);
        const QColor c = colourOf(form->afterBalanceLine());
        QCOMPARE(c.green() > c.red(), afterGreen);
        const auto sent = _world->server.requestsTo("GET", "/reports/summary");
        // The query is compared as a whole: it shows the date sent to be today and rules out a
        // supplier_id beside the customer's.
        QCOMPARE(sent.last().query.toString(), QString("to_date=%1&customer_id=11").arg(QDate::currentDate().toString("yyyy-MM-dd")));
    }

    // A voucher has a customer or a supplier, so choosing one lets the other go, in both
    // directions. The account head stands apart and leaves the party alone. Asha and Bhavna both
    // lack a server id; a match by id could not tell them apart, a match by uuid does.
    void onePartyAtATimeMatchedByUuid() {
        answerBalances(0, 0);
        auto* form = open(new ReceiptFormScreen);
        form->chooseSupplier(supplierNamed("s-kaveri"));
        QCOMPARE(form->supplierField()->currentText(), QString("Kaveri Wholesale"));
        // Two customers the server has not accepted yet: the one chosen is the one shown.
        form->chooseCustomer(customerNamed("c-new-2"));
        QCOMPARE(form->customerField()->currentText(), QString("Bhavna"));
        // Both sides have to follow: the form no longer holds the supplier, and its field no
        // longer marks an entry.
        QVERIFY(!form->chosenSupplier());
        QCOMPARE(form->supplierField()->currentIndex(), -1);
        QVERIFY(settle([form] { return !form->balanceLoading(); }));
        // A customer without server id is looked up without one; no row gives 0.
        QCOMPARE(_world->server.requestsTo("GET", "/reports/summary").last().query.hasQueryItem("customer_id"), false);
        QCOMPARE(form->balance(), std::optional<double>(0.0));
        // Choosing the head must not clear the customer, which the next check confirms.
        form->chooseAccountHead(AccountHeadKind::toModel(*AccountHeadKind::findByUuid("h-rent")));
        QCOMPARE(form->chosenCustomer()->uuid, QString("c-new-2"));
        QCOMPARE(form->accountHeadField()->currentText(), QString("Rent"));
        form->chooseSupplier(supplierNamed("s-kaveri"));
        QVERIFY(!form->chosenCustomer());
        QCOMPARE(form->customerField()->currentIndex(), -1);
    }

    // The customer stored is the one the field shows at Save, with real keys in the field:
    // "pick:<typed>" types and picks the first proposal, "erase" empties the field, "type:<text>"
    // types over what it holds.
    void customerStoredAsShown_data() {
        QTest::addColumn<bool>("payment");
        QTest::addColumn<bool>("edit"); // a receipt of Meena Stores opened for editing
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("stored"); // the customer's uuid; "" none; "refused" nothing stored
        QTest::newRow("picked then erased") << false << false << QStringList{"pick:Mee", "erase"} << "";
        // No customer of this test has "Rav" in the name, so the text cannot stand for one. Meena
        // must not be stored behind a field that shows something else.
        QTest::newRow("picked then typed over") << false << false << QStringList{"pick:Mee", "type:Rav"} << "refused";
        QTest::newRow("picked") << false << false << QStringList{"pick:Mee"} << "c-meena";
        QTest::newRow("one picked then another") << false << false << QStringList{"pick:Mee", "pick:Bhav"} << "c-new-2";
        // Opening and saving without touching the field must keep the link the receipt already
        // has.
        QTest::newRow("edited, left untouched") << false << true << QStringList{} << "c-meena";
        QTest::newRow("edited, erased") << false << true << QStringList{"erase"} << "";
        QTest::newRow("payment: picked then erased") << true << false << QStringList{"pick:Mee", "erase"} << "";
        // "Ash" is the beginning of a listed name, but neither a pick nor a whole name, so it is
        // refused as well.
        QTest::newRow("payment: picked then typed over") << true << false << QStringList{"pick:Asha", "type:Ash"} << "refused";
    }
    // Each step uses the keys a clerk would press. The form's held customer is checked after every
    // step, and the stored voucher at the end. Choosing through chooseCustomer would pass by the
    // field's own handling of edits, which is what matters here.
    void customerStoredAsShown() {
        QFETCH(bool, payment);
        QFETCH(bool, edit);
        QFETCH(QStringList, steps);
        QFETCH(QString, stored);
        answerBalances(300, 0);
        std::optional<Receipt> edited;
        if (edit) {
            Receipt r;
            r.uuid = "r-edit";
            r.amount = 10;
            r.date = QDateTime(QDate(2024, 5, 2), QTime(0, 0));
            r.customer = customerNamed("c-meena");
            ReceiptRepository().createLocal(r);
            // The receipt is read back from the store, so the form opens on what a saved voucher
            // really carries and not on the model built above.
            edited = ReceiptKind::toModel(*ReceiptKind::findByUuid("r-edit"));
        }
        _nav->show();
        VoucherFormScreen* form = payment ? static_cast<VoucherFormScreen*>(open(new PaymentFormScreen))
                                  : edit  ? static_cast<VoucherFormScreen*>(open(new ReceiptFormScreen(*edited)))
                                          : static_cast<VoucherFormScreen*>(open(new ReceiptFormScreen));
        _nav->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_nav.get()));
        QLineEdit* field = form->customerField()->lineEdit();
        // The proposals are a pop-up of their own, so Down and Enter have to be sent to it and not
        // to the line edit.
        QAbstractItemView* proposals = form->customerField()->completer()->popup();
        for (const QString& step : steps) {
            field->setFocus(Qt::TabFocusReason);
            if (step.startsWith("pick:")) {
                // Selects the whole text first, so the keys that follow replace an earlier
                // customer's name instead of adding to it.
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, step.mid(5));
                QTRY_VERIFY(proposals->isVisible());
                // Nothing is marked when the proposals open; the first Down marks the first of
                // them and Enter takes it.
                QTest::keyClick(proposals, Qt::Key_Down);
                QTest::keyClick(proposals, Qt::Key_Return);
                QVERIFY(form->chosenCustomer());
            } else if (step == "erase") {
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(field, Qt::Key_Backspace);
                QCOMPARE(field->text(), QString());
                // No party: the balance lines are those of none.
                QVERIFY(!form->chosenCustomer());
                QVERIFY(settle([form] { return !form->balanceLoading(); }));
                QCOMPARE(form->currentBalanceLine()->text(), QString("Current Balance: ₹ 0.00"));
            } else if (step.startsWith("type:")) {
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, step.mid(5));
                // Closes the proposals without taking one, so that the text stays as typed and the
                // keyboard returns to the field.
                if (proposals->isVisible()) QTest::keyClick(proposals, Qt::Key_Escape);
                QCOMPARE(field->text(), step.mid(5));
                QVERIFY(!form->chosenCustomer());
            }
        }
        form->amountField()->setFocus(Qt::TabFocusReason);
        form->amountField()->setText("44");
        // The form is deleted when it closes, and the pointer then turns null. That is the sign
        // waited for below, and the reason why form may not be used after it.
        QPointer<VoucherFormScreen> alive(form);
        QTest::keyClick(form->amountField(), Qt::Key_Return);
        // Tells three outcomes apart: nullopt when no voucher was stored, an empty string when one
        // was stored without a customer, and otherwise the customer's uuid. A new voucher gets its
        // uuid on saving, so it is looked up as the newest and only one of its kind; the edited
        // one has a fixed uuid.
        const auto storedCustomer = [&]() -> std::optional<QString> {
            const QString uuid = edit ? QString("r-edit")
                                 : payment ? (PaymentKind::storedCount() ? PaymentKind::liveNewestFirst().at(0).uuid : QString())
                                           : (ReceiptKind::storedCount() ? ReceiptKind::liveNewestFirst().at(0).uuid : QString());
            if (uuid.isEmpty()) return std::nullopt;
            const auto customer = payment ? PaymentKind::findByUuid(uuid)->customer.target()
                                          : ReceiptKind::findByUuid(uuid)->customer.target();
            return customer ? customer->uuid : QString();
        };
        if (stored == "refused") {
            // Gives a close that was set off by mistake some turns of the event loop to show
            // itself, before the form is checked to be still there.
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            QVERIFY(alive);
            QCOMPARE(_nav->currentPage(), form);
            QCOMPARE(form->customerError()->text(), QString("Pick a customer from the list, or clear the field"));
            QVERIFY(form->customerError()->isVisibleTo(form));
            QCOMPARE(field->accessibleDescription(), form->customerError()->text()); // said with the field
            // Enter was pressed in the amount field; the refusal moves the focus to the field that
            // has to be corrected.
            QVERIFY(field->hasFocus());
            QCOMPARE(ReceiptKind::storedCount() + PaymentKind::storedCount(), std::uint64_t(0));
            return;
        }
        QVERIFY(settle([&] { return !alive; }));
        QCOMPARE(storedCustomer(), std::optional<QString>(stored));
        if (edit) QCOMPARE(ReceiptKind::findByUuid("r-edit")->amount, 44.0);
    }

    // A customer chosen again, after a first one, by each way the drop-down offers: the form
    // holds the entry chosen (between namesakes, that entry, never the first of its name),
    // shows its balance and stores it. Each balance is ten times the customer's server id.
    void customerChosenAgain_data() {
        QTest::addColumn<bool>("payment");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("target");
        QTest::newRow("list by mouse, second namesake") << false << "list mouse" << "c-ravi-2";
        QTest::newRow("list by mouse, first namesake") << false << "list mouse" << "c-ravi-1";
        QTest::newRow("list by keys, second namesake") << false << "list keys" << "c-ravi-2";
        QTest::newRow("wheel, two steps") << false << "wheel" << "c-ravi-2";
        // For the wheel and the arrows the target is the end of two steps: Up ends on the first
        // Ravi and Down on the second. One of the two therefore sits in a neighbourhood where
        // choosing by name would land on the other.
        QTest::newRow("Up in the field, two steps") << false << "up" << "c-ravi-1";
        QTest::newRow("Down in the field, two steps") << false << "down" << "c-ravi-2";
        QTest::newRow("proposal, second namesake") << false << "proposal" << "c-ravi-2";
        QTest::newRow("Enter on an exact name") << false << "enter" << "c-lake";
        QTest::newRow("leaving on an exact name") << false << "leave" << "c-lake";
        QTest::newRow("payment: list by mouse") << true << "list mouse" << "c-ravi-2";
        QTest::newRow("payment: wheel") << true << "wheel" << "c-ravi-2";
    }
    void customerChosenAgain() {
        QFETCH(bool, payment);
        QFETCH(QString, way);
        QFETCH(QString, target);
        VoucherFormScreen* form = openAmongNamesakes(payment);
        QVERIFY(QTest::qWaitForWindowActive(_nav.get()));
        QComboBox* box = form->customerField();
        QLineEdit* field = box->lineEdit();
        // Entries are found by the uuid they carry as data. Their text would not do, as two of
        // them read "Ravi".
        const int to = box->findData(target);
        QVERIFY(to >= 0);
        // The first pick: for the steps, two entries away from the target; else Meena Stores.
        const int steps = 2;
        int from = box->findData("c-meena");
        if (way == "up") from = to + steps;
        if (way == "down" || way == "wheel") from = to - steps;
        // The order of the entries is that of the drop-down and is not fixed here, so the starting
        // entry is worked out from the target. If it fell outside the list, the test would have
        // nothing to step from, and says so.
        QVERIFY2(from >= 0 && from < box->count(), "the fixture's order leaves room for the steps");
        clickEntry(box, from);
        // Makes sure a first customer is held, so that what follows really replaces one.
        QCOMPARE(form->chosenCustomer()->uuid, box->itemData(from).toString());
        QVERIFY(settle([form] { return !form->balanceLoading(); }));

        field->setFocus(Qt::TabFocusReason);
        if (way == "list mouse") {
            clickEntry(box, to);
        } else if (way == "list keys") {
            keyToEntry(box, to);
        } else if (way == "wheel") {
            for (int i = 0; i < steps; ++i) wheel(box, true);
        } else if (way == "up" || way == "down") {
            for (int i = 0; i < steps; ++i) QTest::keyClick(field, way == "up" ? Qt::Key_Up : Qt::Key_Down);
        } else if (way == "proposal") {
            QAbstractItemView* proposals = box->completer()->popup();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, "Rav");
            QTRY_VERIFY(proposals->isVisible());
            // The proposals keep the drop-down's order: the first Ravi, then the second.
            const int first = qMin(box->findData("c-ravi-1"), box->findData("c-ravi-2"));
            // The first Down marks the first proposal. One press reaches the first Ravi, and two
            // reach the second.
            for (int i = 0; i <= (to == first ? 0 : 1); ++i) QTest::keyClick(proposals, Qt::Key_Down);
            QTest::keyClick(proposals, Qt::Key_Return);
        } else if (way == "enter" || way == "leave") {
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, "Lake Stores");
            // Open proposals would take the Enter themselves. With them closed, the field has to
            // recognise the exact name on its own.
            if (QAbstractItemView* proposals = box->completer()->popup(); proposals->isVisible())
                QTest::keyClick(proposals, Qt::Key_Escape);
            if (way == "enter") QTest::keyClick(field, Qt::Key_Return);
            else form->amountField()->setFocus(Qt::TabFocusReason);
        }
        QCOMPARE(field->text(), box->itemText(to));
        QVERIFY(form->chosenCustomer());
        QCOMPARE(form->chosenCustomer()->uuid, target);
        // Every customer that can be the target here has a server id, so the value may be read
        // directly.
        const qint64 id = *form->chosenCustomer()->id;
        QVERIFY(settle([form] { return !form->balanceLoading(); }));
        // For the second Ravi, id 13, this is 130.00. The first would show 120.00, so a mix-up of
        // the two is visible here even though the field reads the same.
        QCOMPARE(form->currentBalanceLine()->text(), QString("Current Balance: ₹ %1.00").arg(id * 10));

        form->amountField()->setFocus(Qt::TabFocusReason);
        form->amountField()->setText("44");
        QPointer<VoucherFormScreen> alive(form);
        QTest::keyClick(form->amountField(), Qt::Key_Return);
        QVERIFY(settle([&] { return !alive; }));
        // The store was emptied before the test, so the newest voucher is the one just saved.
        const QString uuid = payment ? PaymentKind::liveNewestFirst().at(0).uuid : ReceiptKind::liveNewestFirst().at(0).uuid;
        const auto stored = payment ? PaymentKind::findByUuid(uuid)->customer.target() : ReceiptKind::findByUuid(uuid)->customer.target();
        QVERIFY(stored);
        QCOMPARE(stored->uuid, target);
    }

    // The customer held, deleted elsewhere and no longer in the list read again, stays held and
    // shown as an entry of its own: passing through the field without an edit (the focus in
    // and out, Enter) never swaps it for the namesake the list still offers, and Save stores it.
    void heldCustomerKeptWhenNoLongerListed_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("focus in and out") << "leave";
        QTest::newRow("Enter in the field") << "enter";
    }
    void heldCustomerKeptWhenNoLongerListed() {
        QFETCH(QString, way);
        VoucherFormScreen* form = openAmongNamesakes(false);
        QVERIFY(QTest::qWaitForWindowActive(_nav.get()));
        QComboBox* box = form->customerField();
        QLineEdit* field = box->lineEdit();
        clickEntry(box, box->findData("c-ravi-2"));
        QCOMPARE(form->chosenCustomer()->uuid, QString("c-ravi-2"));
        // Marks the record as deleted directly in the store, past the repository, which leaves it
        // as a deletion made elsewhere would.
        auto gone = *CustomerKind::findByUuid("c-ravi-2");
        gone.deleted = true;
        CustomerKind::put(gone);
        QObject watcher;
        // The refresh makes the provider read the store again, and the open form gets the shorter
        // list from it. The watcher only keeps the provider in use for the length of the test.
        awaitTask(state::ProviderContainer::root().watch(customerProvider, &watcher)->refresh()); // read again

        field->setFocus(Qt::TabFocusReason);
        if (way == "enter") QTest::keyClick(field, Qt::Key_Return);
        form->amountField()->setFocus(Qt::TabFocusReason);
        QCOMPARE(field->text(), QString("Ravi"));
        QCOMPARE(form->chosenCustomer()->uuid, QString("c-ravi-2"));
        // The entry is compared by uuid because the text cannot decide it: the remaining namesake
        // also reads "Ravi".
        QCOMPARE(box->currentIndex(), box->findData("c-ravi-2"));
        QCOMPARE(box->currentIndex(), box->count() - 1); // an entry of its own after the list
        QVERIFY(settle([form] { return !form->balanceLoading(); }));
        // Still ten times 13. A swap for the other Ravi would show 120.00.
        QCOMPARE(form->currentBalanceLine()->text(), QString("Current Balance: ₹ 130.00"));

        form->amountField()->setText("44");
        QPointer<VoucherFormScreen> alive(form);
        QTest::keyClick(form->amountField(), Qt::Key_Return);
        QVERIFY(settle([&] { return !alive; }));
        const auto stored = ReceiptKind::findByUuid(ReceiptKind::liveNewestFirst().at(0).uuid)->customer.target();
        QVERIFY(stored);
        QCOMPARE(stored->uuid, QString("c-ravi-2"));
    }

    // A seeded walk of a clerk's clicks and keys on the customer field, every way it changes
    // its value (its list by mouse and keys, the wheel, Up and Down, proposals, typing,
    // erasing, an exact name entered or left, a supplier chosen, the list read again with a
    // namesake added or without the customer held, and the focus passing through), checked after every step against a model of the customer held: the
    // form holds it, the field shows its name with its entry marked, and the balance is its
    // own; at the end Save stores it, or refuses text that no pick put there.
    void customerFieldAgainstAModel_data() {
        QTest::addColumn<quint32>("seed");
        // Fixed seeds make each walk repeatable. A failure names its seed and step, so the same
        // row runs into it again.
        for (quint32 seed : {3u, 2024u, 77777u}) QTest::addRow("seed %u", seed) << seed;
    }
    void customerFieldAgainstAModel() {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        // Drawn from the same generator, so the seed also settles whether the walk is on a receipt
        // or a payment form.
        const bool payment = random.bounded(2) == 1;
        VoucherFormScreen* form = openAmongNamesakes(payment);
        QVERIFY(QTest::qWaitForWindowActive(_nav.get()));
        QComboBox* box = form->customerField();
        QLineEdit* field = box->lineEdit();
        QAbstractItemView* proposals = box->completer()->popup();
        QObject watcher;
        auto customers = state::ProviderContainer::root().watch(customerProvider, &watcher);

        std::optional<QString> held; // the model: the customer held, and the text shown
        QString shown;
        bool unlisted = false; // the customer held is no longer listed: its entry is the last
        // Numbers the customers added on the way, which gives each its own uuid and server id:
        // c-added-0 with 30, c-added-1 with 31.
        int added = 0;
        const auto indexOf = [box](const QString& uuid) { return box->findData(uuid); };
        // Replaces the field's text as a clerk would, or erases it when the new text is empty.
        // Proposals that open are closed untaken, so the text alone counts.
        const auto typeOver = [&](const QString& text) {
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
            else QTest::keyClicks(field, text);
            if (proposals->isVisible()) QTest::keyClick(proposals, Qt::Key_Escape);
        };
        // Brings the model to the entry just chosen; called after the action, with the index it
        // should have led to. An unlisted customer's own entry is the last, so its going leaves
        // the earlier indices as they were. Choosing that same entry again changes nothing, hence
        // the comparison with the uuid held.
        const auto take = [&](int index) {
            const QString uuid = box->itemData(index).toString();
            if (held != uuid) unlisted = false; // another chosen: the entry of its own goes
            held = uuid;
            shown = box->itemText(index);
        };
        for (int step = 0; step < 70; ++step) {
            // The offscreen platform leaves a closed pop-up the active window; on a desktop the
            // form's window is active again, and the field keeps the keyboard.
            if (QApplication::activeWindow() != _nav.get()) QApplication::setActiveWindow(_nav.get());
            field->setFocus(Qt::TabFocusReason);
            QVERIFY(QApplication::focusWidget() == box || QApplication::focusWidget() == field);
            // Taken before the action, as the baseline for the range of the steps and for the
            // entry added in case 10.
            const int count = box->count();
            const int entry = int(random.bounded(count));
            // Typing a name reaches only the entries listed: an edit lets the entry of its own go.
            const int listed = count - (unlisted ? 1 : 0);
            // Folds the drawn entry into the listed ones. With six entries of which the last is
            // unlisted, 5 becomes 0 and the others stay.
            const int named = entry % listed;
            const int marked = held ? indexOf(*held) : -1;
            QString did;
            switch (random.bounded(12)) {
            case 0:
                did = QString("list by mouse to %1").arg(entry);
                clickEntry(box, entry);
                take(entry);
                break;
            case 1:
                did = QString("list by keys to %1").arg(entry);
                keyToEntry(box, entry);
                take(entry);
                break;
            case 2:
            case 3: {
                const bool down = random.bounded(2) == 1;
                const bool byWheel = random.bounded(2) == 1;
                did = QString(byWheel ? "wheel %1" : "key %1").arg(down ? "down" : "up");
                if (byWheel) wheel(box, down);
                else QTest::keyClick(field, down ? Qt::Key_Down : Qt::Key_Up);
                // With nothing held, marked is -1: a step down leads to entry 0, while a step up
                // leads to -2 and must change nothing. The same holds for a step past the last
                // entry.
                const int to = marked + (down ? 1 : -1);
                if (to >= 0 && to < count) take(to);
                break;
            }
            case 4: {
                const QString name = box->itemText(named);
                // The first three letters in lower case, so the proposals must be found without
                // regard to case.
                const QString part = name.left(3).toLower();
                did = QString("proposal %1 of '%2'").arg(named).arg(part);
                typeOver(QString());
                QTest::keyClicks(field, part);
                QTRY_VERIFY(proposals->isVisible());
                int rank = 0;
                // Counts the entries before the wanted one that are proposed as well, wherever the
                // letters stand in their name. For the second Ravi the first one counts, the rank
                // is 1, and the loop below presses Down twice.
                for (int i = 0; i < named; ++i) rank += box->itemText(i).contains(part, Qt::CaseInsensitive) ? 1 : 0;
                for (int i = 0; i <= rank; ++i) QTest::keyClick(proposals, Qt::Key_Down);
                QTest::keyClick(proposals, Qt::Key_Return);
                unlisted = false;
                take(named);
                break;
            }
            case 5: {
                static const QStringList pieces{"a", "ra", "zq", "Sto", "k"};
                // None of these pieces is a customer's whole name, so each leaves text in the
                // field and no customer held. "zq" matches nothing, while others do open
                // proposals.
                const QString text = pieces.at(int(random.bounded(pieces.size())));
                did = "typed " + text;
                typeOver(text);
                held.reset();
                unlisted = false;
                shown = text;
                break;
            }
            case 6:
                did = "erased";
                typeOver(QString());
                held.reset();
                unlisted = false;
                shown.clear();
                break;
            case 7:
            case 8: {
                const bool enter = random.bounded(2) == 1;
                did = QString("exact name of %1, then %2").arg(named).arg(enter ? "Enter" : "Tab");
                typeOver(box->itemText(named));
                unlisted = false;
                if (enter) QTest::keyClick(field, Qt::Key_Return);
                else form->amountField()->setFocus(Qt::TabFocusReason);
                take(box->findText(box->itemText(named))); // an exact name is the first of that name
                break;
            }
            case 9:
                did = "supplier chosen";
                // The one supplier stored is entry 0. Choosing it must empty the customer field,
                // whatever it held or showed.
                clickEntry(form->supplierField(), 0);
                held.reset();
                unlisted = false;
                shown.clear();
                break;
            case 10: {
                static const QStringList names{"Ravi", "Asha", "Zen Mart"};
                const QString name = names.at(int(random.bounded(names.size())));
                did = "list read again with another " + name;
                storeCustomer(QString("c-added-%1").arg(added), name, 30 + added, {}, 100 + added);
                ++added;
                awaitTask(customers->refresh());
                // The box follows the provider with a delay, so the count is waited for. An
                // unlisted customer's own entry was already in the old count, so the growth is one
                // in either case.
                QTRY_COMPARE(box->count(), count + 1);
                break;
            }
            case 11:
                // Deleted elsewhere and synchronised: the list read again no longer offers it.
                did = "held customer deleted elsewhere, list read again, focus in and out";
                // Needs a customer held that is still listed. More than two listed entries are
                // asked for so that repeated deletions cannot empty the list. If this does not
                // hold, the step is just the focus passing through.
                if (held && !unlisted && listed > 2) {
                    auto gone = *CustomerKind::findByUuid(*held);
                    gone.deleted = true;
                    CustomerKind::put(gone);
                    awaitTask(customers->refresh());
                    unlisted = true;
                }
                // The field had the focus when the step began, so this leaves it, enters it and
                // leaves it again without an edit. None of that may change the customer held.
                form->amountField()->setFocus(Qt::TabFocusReason);
                field->setFocus(Qt::TabFocusReason);
                form->amountField()->setFocus(Qt::TabFocusReason);
                break;
            }
            const QString where = QString("seed %1, step %2: %3").arg(seed).arg(step).arg(did);
            // The choice starts a lookup, and the line can only be compared once that has ended.
            // The description of the step goes into each message, so that a failing walk can be
            // followed.
            QVERIFY2(settle([form] { return !form->balanceLoading(); }), qPrintable(where));
            const std::optional<QString> holding = form->chosenCustomer() ? std::optional(form->chosenCustomer()->uuid) : std::nullopt;
            QVERIFY2(holding == held, qPrintable(where + " holds " + holding.value_or("none") + ", not " + held.value_or("none")));
            QVERIFY2(field->text() == shown, qPrintable(where + " shows '" + field->text() + "', not '" + shown + "'"));
            // Checks the marked entry and not just the name shown: between namesakes the text
            // would be right even with the wrong entry marked.
            QVERIFY2(box->currentIndex() == (held ? indexOf(*held) : -1), qPrintable(where + " marks another entry"));
            // The entries are the customers listed, and after them the one held when it is not.
            QVERIFY2(box->count() == int(customers->state().value().items.size()) + (unlisted ? 1 : 0) &&
                         (!unlisted || indexOf(*held) == box->count() - 1),
                     qPrintable(where + " lists the entries otherwise"));
            // Asha and Bhavna have no server id and count as 0, as does holding nobody; the
            // summary route gives 0 for both as well.
            const qint64 id = held ? form->chosenCustomer()->id.value_or(0) : 0;
            QVERIFY2(form->currentBalanceLine()->text() == QString("Current Balance: ₹ %1.00").arg(id * 10),
                     qPrintable(where + " " + form->currentBalanceLine()->text()));
        }

        form->amountField()->setFocus(Qt::TabFocusReason);
        form->amountField()->setText("44");
        QPointer<VoucherFormScreen> alive(form);
        QTest::keyClick(form->amountField(), Qt::Key_Return);
        // Text left over from typing, with nobody held, must be refused and nothing stored. An
        // empty field is allowed and stores a voucher without a customer.
        if (!held && !shown.trimmed().isEmpty()) {
            QCOMPARE(form->customerError()->text(), QString("Pick a customer from the list, or clear the field"));
            QCOMPARE(ReceiptKind::storedCount() + PaymentKind::storedCount(), std::uint64_t(0));
            return;
        }
        QVERIFY(settle([&] { return !alive; }));
        const QString uuid = payment ? PaymentKind::liveNewestFirst().at(0).uuid : ReceiptKind::liveNewestFirst().at(0).uuid;
        const auto stored = payment ? PaymentKind::findByUuid(uuid)->customer.target() : ReceiptKind::findByUuid(uuid)->customer.target();
        // A voucher without a customer must match a model that holds none, so both sides are
        // compared as optionals.
        QCOMPARE(stored ? std::optional(stored->uuid) : std::nullopt, held);
    }

    // A supplier or account head the form holds stays shown when its list is read again
    // without it (deleted elsewhere and synchronised), and Save stores it; so does an edited
    // voucher's that is no longer listed when it opens.
    void heldRecordShownWhenNoLongerListed_data() {
        QTest::addColumn<bool>("edit");
        QTest::newRow("chosen, then deleted elsewhere") << false;
        QTest::newRow("edited, deleted before it opens") << true;
    }
    void heldRecordShownWhenNoLongerListed() {
        QFETCH(bool, edit);
        answerBalances(0, 0);
        // A second supplier and head remain in their lists after the deletion, so those lists are
        // read again with something in them.
        storeSupplier("s-ganga", "Ganga Traders", 22);
        storeHead("h-salary", "Salary", 4);
        // Marks the supplier and the head as deleted in the store and has both providers read it
        // again, which is what an open form would notice after a synchronisation.
        const auto dropFromLists = [] {
            auto supplier = *SupplierKind::findByUuid("s-kaveri");
            supplier.deleted = true;
            SupplierKind::put(supplier);
            auto head = *AccountHeadKind::findByUuid("h-rent");
            head.deleted = true;
            AccountHeadKind::put(head);
            QObject watcher;
            awaitTask(state::ProviderContainer::root().watch(supplierProvider, &watcher)->refresh());
            awaitTask(state::ProviderContainer::root().watch(accountHeadProvider, &watcher)->refresh());
        };
        PaymentFormScreen* form = nullptr;
        if (edit) {
            Payment p;
            p.uuid = "p-edit";
            p.amount = 10;
            p.date = QDateTime(QDate(2024, 5, 2), QTime(0, 0));
            p.supplier = supplierNamed("s-kaveri");
            p.accountHead = AccountHeadKind::toModel(*AccountHeadKind::findByUuid("h-rent"));
            PaymentRepository().createLocal(p);
            // Read back while both records are still listed and dropped from the lists afterwards,
            // so the form opens on a voucher whose parties its lists no longer offer.
            const Payment stored = PaymentKind::toModel(*PaymentKind::findByUuid("p-edit"));
            dropFromLists();
            form = open(new PaymentFormScreen(stored));
        } else {
            form = open(new PaymentFormScreen);
            form->chooseAccountHead(AccountHeadKind::toModel(*AccountHeadKind::findByUuid("h-rent")));
            form->chooseSupplier(supplierNamed("s-kaveri"));
            dropFromLists();
        }
        QVERIFY(settle([form] { return form->supplierField()->findData("s-ganga") >= 0; })); // read again
        // The held supplier must be an entry and the marked one. Two results of -1 would also be
        // equal, which the text compared next rules out.
        QCOMPARE(form->supplierField()->findData("s-kaveri"), form->supplierField()->currentIndex());
        QCOMPARE(form->supplierField()->currentText(), QString("Kaveri Wholesale"));
        QCOMPARE(form->accountHeadField()->currentText(), QString("Rent"));
        form->amountField()->setText("44");
        QPointer<VoucherFormScreen> alive(form);
        form->save();
        QVERIFY(settle([&] { return !alive; }));
        const QString uuid = edit ? QString("p-edit") : PaymentKind::liveNewestFirst().at(0).uuid;
        QCOMPARE(PaymentKind::findByUuid(uuid)->supplier.target()->uuid, QString("s-kaveri"));
        QCOMPARE(PaymentKind::findByUuid(uuid)->accountHead.target()->uuid, QString("h-rent"));
    }

    // Tab round the form stops on its controls only, never on the area that scrolls them.
    void tabReachesOnlyControls() {
        _nav->show();
        auto* form = open(new ReceiptFormScreen);
        _nav->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_nav.get()));
        form->accountHeadField()->setFocus(Qt::TabFocusReason);
        // The widget with the focus is checked before each Tab, and the key goes to that widget,
        // so the walk follows the real order of focus.
        for (int i = 0; i < 14; ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QVERIFY2(!qobject_cast<QAbstractScrollArea*>(focus), qPrintable(QString("stop %1").arg(i)));
            QTest::keyClick(focus, Qt::Key_Tab);
        }
    }

    // When the server answers with an error, the balance is unknown, which is not the same as 0.
    // The form says so, hides the after line that could not be worked out, and balance() holds no
    // value.
    void failedLookupIsNotShownAsZero() {
        _world->server.setFault("GET", "/reports/summary", FakeFault{500});
        auto* form = open(new PaymentFormScreen);
        // An amount is in place beforehand, so the after line is not hidden merely for want of
        // one.
        form->amountField()->setText("10");
        form->chooseCustomer(customerNamed("c-meena"));
        QVERIFY(settle([form] { return !form->balanceLoading(); }));
        QCOMPARE(form->currentBalanceLine()->text(), QString("Balance unavailable"));
        QVERIFY(!form->afterBalanceLine()->isVisibleTo(form));
        QVERIFY(!form->balance());
    }

    // Two lookups run at the same time and their answers arrive in the wrong order. The one that
    // belongs to the party chosen last must stay, even when the older answer comes in afterwards.
    void overtakenLookupIsDropped() {
        answerBalances(-500, 900);
        FakeFault slow;
        slow.delayMs = 400;
        // The fault applies to one request, so the customer's lookup is slow and the supplier's is
        // not.
        slow.times = 1;
        _world->server.setFault("GET", "/reports/summary", slow);
        auto* form = open(new ReceiptFormScreen);
        form->chooseCustomer(customerNamed("c-meena")); // slow answer: -500
        form->chooseSupplier(supplierNamed("s-kaveri")); // quick answer: 900
        // Both requests must have reached the server first; otherwise the test could pass without
        // the two ever overlapping.
        QVERIFY(settle([this] { return _world->server.requestsTo("GET", "/reports/summary").size() == 2; }));
        QVERIFY(settle([form] { return !form->balanceLoading(); }));
        QCOMPARE(form->balance(), std::optional<double>(900.0));
        QTest::qWait(600); // the server's delay timer runs out: the slow answer arrives and is dropped
        QCOMPARE(form->balance(), std::optional<double>(900.0));
        QCOMPARE(form->currentBalanceLine()->text(), QString("Current Balance: ₹ 900.00"));
    }

    void amountIsValidated_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "Enter amount";
        QTest::newRow("blanks") << "   " << "Enter amount";
        QTest::newRow("letters") << "12abc" << "Enter a valid number";
        // "nan" and "inf" are texts that Qt's conversion to double accepts, so it takes a check of
        // its own to refuse them.
        QTest::newRow("nan") << "nan" << "Enter a valid number";
        QTest::newRow("inf") << "inf" << "Enter a valid number";
        // Beyond the range of a double, so it counts as no number at all, unlike 1e15, which can
        // be read and is refused for its size.
        QTest::newRow("too large for a number") << "1e400" << "Enter a valid number";
        QTest::newRow("negative") << "-50" << "Amount cannot be negative";
        QTest::newRow("too large") << "1e15" << "Amount is too large";
        QTest::newRow("a paisa past the largest amount") << "1000000000000.00" << "Amount is too large";
    }
    void amountIsValidated() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        auto* form = open(new ReceiptFormScreen);
        // setText passes by what the field allows from the keyboard, so that a minus sign can
        // reach the check made on saving.
        form->amountField()->setText(typed);
        QTest::keyClick(form->amountField(), Qt::Key_Return);
        QCOMPARE(form->amountError()->text(), message);
        QVERIFY(form->amountError()->isVisibleTo(form));
        QCOMPARE(_nav->currentPage(), form);
        QCOMPARE(ReceiptKind::storedCount(), std::uint64_t(0));
    }

    // The amount takes digits and one decimal point, typed or pasted, and no sign.
    void amountTakesNumberKeysWithoutSign() {
        auto* form = open(new ReceiptFormScreen);
        // The minus, the comma and the second point are dropped one by one while the other keys go
        // in, which leaves 1000.50.
        QTest::keyClicks(form->amountField(), "-1,000.5.0");
        QCOMPARE(form->amountField()->text(), QString("1000.50"));
        // Pasted text comes in as one piece and not key by key, but must be stripped in the same
        // way, not refused as a whole.
        QGuiApplication::clipboard()->setText("-2,000");
        QTest::keyClick(form->amountField(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form->amountField(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->amountField()->text(), QString("2000"));
    }

    void saveStoresAndClosesWithTheRecord() {
        auto* form = open(new PaymentFormScreen);
        form->chooseAccountHead(AccountHeadKind::toModel(*AccountHeadKind::findByUuid("h-rent")));
        form->chooseDate(QDate(2024, 5, 31));
        // The blanks around the number must not stop the save; 1500 is stored.
        form->amountField()->setText(" 1500 ");
        form->noteField()->setText("Cheque 118");
        QPointer<VoucherFormScreen> alive(form);
        form->saveButton()->click();
        QVERIFY(settle([&] { return !alive; }));
        const auto stored = PaymentKind::findByUuid(PaymentKind::liveNewestFirst().at(0).uuid);
        QVERIFY(stored);
        QCOMPARE(stored->amount, 1500.0);
        QCOMPARE(stored->note, std::optional<QString>("Cheque 118"));
        // The store keeps the date in milliseconds. A day chosen in the form is stored as midnight
        // of that day in local time.
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(stored->date), QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
        QCOMPARE(stored->accountHead.target()->name, QString("Rent"));
        // Saved here but not sent yet, so the next synchronisation has to pick it up.
        QVERIFY(!stored->synced);
        QCOMPARE(ReceiptKind::storedCount(), std::uint64_t(0));
    }

    // Editing must update the record under its uuid. A save that stored a second receipt would
    // show in the count, and one that lost the customer would show in the link.
    void editKeepsTheRecordsIdentity() {
        Receipt r;
        r.uuid = "r-edit";
        r.amount = 1500;
        r.date = QDateTime(QDate(2024, 5, 2), QTime(0, 0));
        r.note = "first";
        r.customer = customerNamed("c-meena");
        ReceiptRepository().createLocal(r);
        const Receipt stored = ReceiptKind::toModel(*ReceiptKind::findByUuid("r-edit"));
        auto* form = open(new ReceiptFormScreen(stored));
        // The amount is put into the field with at least one decimal, so 1500 reads "1500.0".
        QCOMPARE(form->amountField()->text(), QString("1500.0"));
        QCOMPARE(form->dateField()->text(), QString("2/5/2024"));
        QCOMPARE(form->customerField()->currentText(), QString("Meena Stores"));
        QCOMPARE(form->saveButton()->accessibleName(), QString("Update"));
        QCOMPARE(form->currentBalanceLine()->text(), QString("Current Balance: ₹ 0.00"));
        form->amountField()->setText("1750");
        QPointer<VoucherFormScreen> alive(form);
        form->save();
        QVERIFY(settle([&] { return !alive; }));
        QCOMPARE(ReceiptKind::storedCount(), std::uint64_t(1));
        QCOMPARE(ReceiptKind::findByUuid("r-edit")->amount, 1750.0);
        QCOMPARE(ReceiptKind::findByUuid("r-edit")->customer.target()->name, QString("Meena Stores"));
    }

    void failedStoreKeepsTheForm() {
        auto* form = open(new FailingReceiptForm);
        form->amountField()->setText("20");
        form->noteField()->setText("kept");
        // Nothing is waited for after this call: the attempt, its failure and the message are all
        // there when it returns.
        form->save();
        QCOMPARE(form->attempts, 1);
        QCOMPARE(_nav->currentPage(), form);
        // The form must be ready for another try: no longer saving, the button usable and the
        // entries kept.
        QVERIFY(!form->saving());
        QVERIFY(form->saveButton()->isEnabled());
        QCOMPARE(form->noteField()->text(), QString("kept"));
        QVERIFY(widgets::currentSnackBar(form));
        QVERIFY(widgets::currentSnackBar(form)->text().contains("ObjectBoxStore not initialized"));
    }
};

// These tests open real widgets, so they need a full QApplication, unlike the data tests.
QTEST_MAIN(TestVoucherForm)
#include "tst_voucher_form.moc"
