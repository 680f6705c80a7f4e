// The counter screen offscreen, on the real controllers and store: a sale rung up from the
// keyboard alone, the saved sale and estimate (rows of one table), PAY pressed twice, a
// failed store write, the refusals of the line and payment dialogs, the number keys of the
// paid amount and of the bill forms' discount, holding, the leave guard, and the narrow layout
// with its floating total button.
#include <QtTest>
#include <QAbstractScrollArea>
#include <QClipboard>

#include "app/core/auth/fake_auth.h"
#include "core/format/formats.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/snack_bar.h"
#include "features/account_head/account_head_kind.h"
#include "features/account_head/account_head_provider.h"
#include "features/account_head/screens/account_head_list_screen.h"
#include "features/branches/branch_kind.h"
#include "features/categories/category_kind.h"
#include "features/customers/customer_kind.h"
#include "features/estimates/estimate_kind.h"
#include "features/estimates/screens/estimate_pos_screen.h"
#include "features/products/product_kind.h"
#include "features/sales/sale_kind.h"
#include "features/sales/screens/cart_line_dialog.h"
#include "features/sales/screens/counter_payment_dialog.h"
#include "features/sales/screens/pos_cart.h"
#include "features/sales/screens/pos_pickers.h"
#include "features/sales/screens/pos_product_grid.h"
#include "features/sales/screens/sale_form_screen.h"
#include "features/sales/screens/sale_pos_screen.h"
#include "features/sales/services/sale_preview_screen.h"
#include "features/sales/widgets/held_bills_dialog.h"
#include "features/sales/widgets/totals_card.h"
#include "features/estimates/services/estimate_preview_screen.h"
#include "features/units/unit_kind.h"
#include "app/features/form_test_support.h"
#include "features/sales/held_bills.h"
#include "support/await_task.h"
#include "support/server_fixture.h"
#include "support/window_system.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using testsupport::awaitTask;
using namespace formtests;

namespace {

template <class T>
T* shownTopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "no widget has the focus");
    QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
}

// The cash head the payment dialogs are given.
AccountHead cashHead() {
    AccountHead cash;
    cash.id = 3;
    cash.uuid = "h-cash";
    cash.name = "Cash";
    cash.status = true;
    return cash;
}

// A door to the sales controller whose store write fails.
class FailingDocuments : public CounterDocuments {
public:
    int attempts = 0;
    std::optional<QString> nextNumber(qint64) override { return QString("INV-B1-00001"); }
    QVariant store(const CounterBill&) override {
        ++attempts;
        throw std::runtime_error("ObjectBoxStore not initialized");
    }
    QCoro::Task<void> refresh() override { co_return; }
    std::function<void(QWidget*)> previewOpener(const QVariant&) const override { return {}; }
};

} // namespace

class TestCounterScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;
    std::unique_ptr<navigation::Navigator> _nav;

    template <class Screen>
    Screen* open(Screen* screen, int width = 1280) {
        _nav->resize(width, 720);
        _nav->push(screen);
        _nav->show();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(_nav.get());
        [[maybe_unused]] const bool ready = QTest::qWaitFor([screen] { return screen->bodyState().isEmpty(); }, 5000);
        return screen;
    }
    static void signIn(const QString& role, std::optional<qint64> branchId) {
        AuthState s = FakeAuthController::signedIn(role, {"sales.manage", "estimates.manage"});
        s.user->branchId = branchId;
        FakeAuthController::install(state::ProviderContainer::root(), s);
    }
    // Presses `button` of the next unsaved-bill question (a modal dialog) once it shows, and
    // notes its title.
    static void answerWhenAsked(const QString& button, QStringList* asked) {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, button, asked] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QDialog*>(w);
                if (!d || !d->isVisible() || d->objectName() != "UnsavedDialog") continue;
                for (auto* b : d->findChildren<QPushButton*>())
                    if (b->text() == button) {
                        *asked << d->windowTitle();
                        timer->deleteLater();
                        timer->stop();
                        b->click();
                        return;
                    }
            }
        });
        timer->start(10);
    }
    static Customer customer(const QString& uuid) { return CustomerKind::toModel(*CustomerKind::findByUuid(uuid)); }
    static Branch branch(const QString& uuid) { return BranchKind::toModel(*BranchKind::findByUuid(uuid)); }
    static Product product(const QString& uuid) { return ProductKind::toModel(*ProductKind::findByUuid(uuid)); }

private slots:
    void initTestCase() {
        _world = std::make_unique<testsupport::ServerFixture>();
        awaitTask(ObjectBoxStore::init());
        documents::PreviewScreen::setPdfDelay(std::chrono::milliseconds(0));
    }
    void init() {
        state::Preferences::clear();
        QVERIFY(awaitTask(ObjectBoxStore::clearAndReinit()));
        storeBranch("b-main", "Main Branch", 1);
        storeBranch("b-east", "East Branch", 2);
        storeCustomer("c-meena", "Meena Stores", 11, "9845011", 11);
        storeCustomer("c-ravi", "Ravi Traders", 12, "9845012", 12);
        storeProduct("p-sugar", "Sugar", 40, 102, 1);
        storeProduct("p-rice", "Rice", 50, 101, 2, true);
        _nav = std::make_unique<navigation::Navigator>(std::vector<navigation::RouteDefinition>{});
        _nav->push(new QWidget); // the dashboard below the counter
    }
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->deleteLater();
        _nav.reset();
        state::ProviderContainer::root().clear();
        QCoreApplication::processEvents();
    }
    void cleanupTestCase() { _world.reset(); }

    // A staff user rings up three of a product, picks a customer, pays by cash and confirms,
    // with the keyboard alone; the counter closes and the preview shows the branch's number.
    void keyboardOnlySale() {
        storeHead("h-cash", "Cash", 3, "cash");
        signIn("staff", 1);
        auto* screen = open(new SalePosScreen);
        QVERIFY(QTest::qWaitFor([screen] { return screen->selectedBranch().has_value(); }, 2000));
        QCOMPARE(screen->invoiceText(), QString("INV-B1-00001"));
        QVERIFY(!screen->branchButton()->isVisible()); // staff: the preset is the only branch
        QCOMPARE(QApplication::focusWidget(), screen->searchField());

        QTest::keyClicks(screen->searchField(), "RI");
        QCOMPARE(screen->productModel()->shownCount(), 1);
        press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), screen->productGrid());
        for (int i = 0; i < 3; ++i) press(Qt::Key_Return);
        QCOMPARE(screen->items().size(), 1);
        QCOMPARE(screen->items().first().qty, 3.0);
        // Typing in the grid goes back to the search.
        press(Qt::Key_C);
        QCOMPARE(QApplication::focusWidget(), screen->searchField());
        QCOMPARE(screen->searchField()->text(), QString("RIc"));
        screen->searchField()->clear();
        QCOMPARE(screen->productModel()->shownCount(), 2);

        // Tab from the grid reaches the cart: + and - change the quantity, Enter edits.
        press(Qt::Key_Down);
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), screen->cartView());
        press(Qt::Key_Plus);
        QCOMPARE(screen->items().first().qty, 4.0);
        press(Qt::Key_Minus);
        QCOMPARE(screen->items().first().qty, 3.0);
        press(Qt::Key_Return);
        auto* edit = shownTopLevel<CartLineDialog>();
        QVERIFY(edit);
        QVERIFY(QTest::qWaitForWindowActive(edit));
        QVERIFY(QTest::qWaitFor([edit] { return QApplication::focusWidget() == edit->qtyField(); }, 2000));
        QCOMPARE(edit->qtyField()->text(), QString("3.0"));
        QCOMPARE(edit->subtotalLabel()->text(), QString("Subtotal: ₹150.00"));
        press(Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([] { return !shownTopLevel<CartLineDialog>(); }, 2000));
        QCOMPARE(screen->items().first().qty, 3.0);
        QVERIFY(QTest::qWaitFor([screen] { return QApplication::focusWidget() == screen->cartView(); }, 2000));

        // F2: the customer picker with its search focused; Down and Enter choose.
        QVERIFY(screen->customerButton()->toolTip().contains("F2"));
        press(Qt::Key_F2);
        auto* picker = shownTopLevel<CustomerPickerDialog>();
        QVERIFY(picker);
        QVERIFY(QTest::qWaitForWindowActive(picker));
        QVERIFY(QTest::qWaitFor([picker] { return QApplication::focusWidget() == picker->searchField(); }, 2000));
        QTest::keyClicks(picker->searchField(), "mee");
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([screen] { return screen->selectedCustomer().has_value(); }, 2000));
        QCOMPARE(screen->selectedCustomer()->name, QString("Meena Stores"));
        QCOMPARE(screen->customerButton()->text(), QString("Meena Stores"));

        // F12: "Payment"; the head chosen with the arrow key, Enter confirms.
        QVERIFY(QTest::qWaitFor([screen] { return QApplication::focusWidget() && screen->isAncestorOf(QApplication::focusWidget()); }, 2000));
        QVERIFY(screen->payButton()->toolTip().contains("F12"));
        press(Qt::Key_F12);
        auto* payment = shownTopLevel<CounterPaymentDialog>();
        QVERIFY(payment);
        QVERIFY(QTest::qWaitForWindowActive(payment));
        QCOMPARE(payment->amountField()->text(), QString("150.00"));
        QVERIFY(QTest::qWaitFor([payment] { return QApplication::focusWidget() == payment->headField(); }, 2000));
        press(Qt::Key_Down);
        QCOMPARE(payment->headField()->currentText(), QString("Cash"));
        press(Qt::Key_Return);

        QVERIFY(QTest::qWaitFor([this] { return qobject_cast<SalePreviewScreen*>(_nav->currentPage()); }, 5000));
        QCOMPARE(_nav->depth(), 2); // the counter has gone, the preview stands on the dashboard
        auto* preview = qobject_cast<SalePreviewScreen*>(_nav->currentPage());
        QCOMPARE(preview->document().number, std::optional<QString>("INV-B1-00001"));
        const auto stored = SaleKind::liveNewestFirst();
        QCOMPARE(stored.size(), size_t(1));
        const Sale sale = SaleKind::toModel(stored.front());
        QCOMPARE(sale.invoiceNo, std::optional<QString>("INV-B1-00001"));
        QCOMPARE(sale.paidAmount, 150.0);
        QCOMPARE(sale.total, 150.0);
        QCOMPARE(sale.accountHead->name, QString("Cash"));
        QCOMPARE(sale.customer->name, QString("Meena Stores"));
        QCOMPARE(sale.items.size(), 1);
        QCOMPARE(sale.items.first().quantity, 3.0);
    }

    // Enter in the customer picker's search chooses the row it points at: the first customer
    // whose name holds the search (blanks round it ignored), else none, and the picker stays
    // open over "No customers found" with the bill's customer as it was. Walk-in Customer is
    // chosen only by going to it. Both counters share the picker.
    void customerSearchThenEnter_data() {
        QTest::addColumn<bool>("estimate");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("downs");        // Down presses before Enter
        QTest::addColumn<QString>("customer"); // on the bill after Enter; empty: the picker stays open
        QTest::newRow("no match") << false << "Zorro Traders" << 0 << "";
        QTest::newRow("a phone number, which is not searched") << false << "9845012" << 0 << "";
        QTest::newRow("no match at the estimate counter") << true << "Zorro" << 0 << "";
        QTest::newRow("no match, Down to Walk-in") << false << "Zorro" << 1 << "Walk-in Customer";
        QTest::newRow("a match") << false << "ravi" << 0 << "Ravi Traders";
        QTest::newRow("a match with blanks round it") << false << " ravi " << 0 << "Ravi Traders";
    }
    void customerSearchThenEnter() {
        QFETCH(bool, estimate);
        QFETCH(QString, typed);
        QFETCH(int, downs);
        QFETCH(QString, customer);
        signIn("shop_admin", std::nullopt);
        CounterScreen* screen = estimate ? static_cast<CounterScreen*>(open(new EstimatePosScreen))
                                         : static_cast<CounterScreen*>(open(new SalePosScreen));
        screen->chooseCustomer(TestCounterScreen::customer("c-meena"));
        screen->customerButton()->click();
        auto* picker = shownTopLevel<CustomerPickerDialog>();
        QVERIFY(picker);
        QVERIFY(QTest::qWaitFor([picker] { return QApplication::focusWidget() == picker->searchField(); }, 2000));
        QTest::keyClicks(picker->searchField(), typed);
        for (int i = 0; i < downs; ++i) press(Qt::Key_Down);
        press(Qt::Key_Return);
        if (customer.isEmpty()) {
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            QVERIFY(picker->isVisible());
            QVERIFY(picker->emptyLabel()->isVisible());
            QCOMPARE(picker->emptyLabel()->text(), QString("No customers found"));
            QCOMPARE(screen->selectedCustomer()->name, QString("Meena Stores"));
        } else {
            QVERIFY(QTest::qWaitFor([&] { return screen->selectedCustomer()->name == customer; }, 2000));
            QVERIFY(!shownTopLevel<CustomerPickerDialog>());
        }
    }

    // What PAY stores for each kind: the sale with its head and the paid amount typed over the
    // total; the estimate with neither, discount and tax 0, not converted, and its own
    // numbering; no head needed.
    void savedDocument_data() {
        QTest::addColumn<bool>("estimate");
        QTest::addColumn<bool>("withHeads");
        QTest::addColumn<QString>("paid"); // typed
        QTest::addColumn<double>("paidStored");
        QTest::addColumn<QString>("number");
        QTest::newRow("sale") << false << true << "500" << 500.0 << "INV-B2-00001";
        QTest::newRow("sale, empty amount pays 0") << false << true << "" << 0.0 << "INV-B2-00001";
        QTest::newRow("sale, 1,000 typed pays 1000") << false << true << "1,000" << 1000.0 << "INV-B2-00001";
        QTest::newRow("estimate without heads") << true << false << "-3" << 0.0 << "EST-B2-00001";
    }
    void savedDocument() {
        QFETCH(bool, estimate);
        QFETCH(bool, withHeads);
        QFETCH(QString, paid);
        QFETCH(double, paidStored);
        QFETCH(QString, number);
        if (withHeads) storeHead("h-cash", "Cash", 3, "cash");
        signIn("shop_admin", std::nullopt);
        CounterScreen* screen = estimate ? static_cast<CounterScreen*>(open(new EstimatePosScreen))
                                         : static_cast<CounterScreen*>(open(new SalePosScreen));
        QVERIFY(screen->branchButton()->isVisible());
        screen->chooseBranch(branch("b-east"));
        screen->chooseCustomer(customer("c-ravi"));
        screen->addProduct(product("p-rice"));
        screen->addProduct(product("p-sugar"));
        screen->pay();
        auto* payment = shownTopLevel<CounterPaymentDialog>();
        QVERIFY(payment);
        if (withHeads) payment->headField()->setCurrentIndex(0);
        QTest::keyClick(payment->amountField(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(payment->amountField(), Qt::Key_Backspace);
        QTest::keyClicks(payment->amountField(), paid);
        payment->confirmButton()->click();
        QVERIFY(QTest::qWaitFor([this] { return _nav->depth() == 2 && !qobject_cast<CounterScreen*>(_nav->currentPage()); }, 5000));
        if (estimate) {
            QVERIFY(qobject_cast<EstimatePreviewScreen*>(_nav->currentPage()));
            const auto stored = EstimateKind::liveNewestFirst();
            QCOMPARE(stored.size(), size_t(1));
            const Estimate e = EstimateKind::toModel(stored.front());
            QCOMPARE(e.estimateNo, std::optional<QString>(number));
            QCOMPARE(e.discount, 0.0);
            QCOMPARE(e.tax, 0.0);
            QCOMPARE(e.isConverted, false);
            QVERIFY(!e.convertedSaleId);
            QCOMPARE(e.total, 90.0);
            QCOMPARE(e.items.size(), 2);
            QVERIFY(SaleKind::liveNewestFirst().empty());
        } else {
            QVERIFY(qobject_cast<SalePreviewScreen*>(_nav->currentPage()));
            const auto stored = SaleKind::liveNewestFirst();
            QCOMPARE(stored.size(), size_t(1));
            const Sale s = SaleKind::toModel(stored.front());
            QCOMPARE(s.invoiceNo, std::optional<QString>(number));
            QCOMPARE(s.paidAmount, paidStored); // over-payment is allowed
            QCOMPARE(s.total, 90.0);
            QCOMPARE(s.discount, 0.0);
        }
    }

    // PAY's refusals, in their order, and the sale counter's wait for the account heads.
    void payRefusals_data() {
        QTest::addColumn<bool>("withHeads");
        QTest::addColumn<bool>("withCustomer");
        QTest::addColumn<bool>("withBranch");
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<bool>("pastTheLargest"); // two lines that each fit, adding up past it
        QTest::addColumn<QString>("message");
        QTest::newRow("no heads") << false << true << true << true << false << "Please wait, loading account heads...";
        QTest::newRow("nothing chosen") << true << false << false << false << false << "Select customer";
        QTest::newRow("no branch") << true << true << false << true << false << "Select branch";
        QTest::newRow("empty cart") << true << true << true << false << false << "Add items";
        QTest::newRow("total past the largest amount") << true << true << true << false << true << "Amount is too large";
    }
    void payRefusals() {
        QFETCH(bool, withHeads);
        QFETCH(bool, withCustomer);
        QFETCH(bool, withBranch);
        QFETCH(bool, withLines);
        QFETCH(bool, pastTheLargest);
        QFETCH(QString, message);
        if (withHeads) storeHead("h-cash", "Cash", 3, "cash");
        signIn("shop_admin", std::nullopt);
        auto* screen = open(new SalePosScreen);
        if (withCustomer) screen->chooseCustomer(customer("c-meena"));
        if (withBranch) screen->chooseBranch(branch("b-main"));
        if (withLines) screen->addProduct(product("p-rice"));
        if (pastTheLargest) {
            Product gold = product("p-rice");
            gold.uuid = "p-gold";
            gold.id = 801;
            gold.salePrice = 999999999999.99;
            Product salt = gold;
            salt.uuid = "p-salt";
            salt.id = 802;
            salt.salePrice = 0.01;
            screen->addProduct(gold);
            screen->addProduct(salt);
            QCOMPARE(screen->items().size(), 2);
        }
        screen->pay();
        QCOMPARE(snackText(screen), message);
        QVERIFY(!shownTopLevel<CounterPaymentDialog>());
        QVERIFY(!screen->saving());
    }

    // A search in the account heads' list narrows that list alone: PAY offers every head,
    // whether the list is still open beneath the counter or was closed while the shared list
    // stayed (as the dashboard keeps it).
    void payAfterASearchOfTheHeads_data() {
        QTest::addColumn<bool>("listOpenBeneath");
        QTest::newRow("list open beneath") << true;
        QTest::newRow("list closed") << false;
    }
    void payAfterASearchOfTheHeads() {
        QFETCH(bool, listOpenBeneath);
        storeHead("h-cash", "Cash", 3, "cash");
        storeHead("h-bank", "Bank", 4, "bank");
        signIn("shop_admin", std::nullopt);
        auto heads = state::ProviderContainer::root().read(accountHeadProvider);
        auto* list = new AccountHeadListScreen;
        _nav->push(list);
        list->searchField()->setText("zzz");
        QTRY_COMPARE(list->binding().count(), 0);
        if (!listOpenBeneath) _nav->pop();
        auto* screen = open(new SalePosScreen);
        screen->chooseBranch(branch("b-main"));
        screen->chooseCustomer(customer("c-ravi"));
        screen->addProduct(product("p-rice"));
        screen->pay();
        auto* payment = shownTopLevel<CounterPaymentDialog>();
        QVERIFY2(payment, qPrintable(snackText(screen)));
        QCOMPARE(payment->headField()->count(), 2);
        payment->close();
    }

    // Two presses of PAY store one sale: the second is ignored while the first runs.
    void payTwiceStoresOnce() {
        storeHead("h-cash", "Cash", 3, "cash");
        signIn("shop_admin", std::nullopt);
        auto* screen = open(new SalePosScreen);
        screen->chooseBranch(branch("b-main"));
        screen->chooseCustomer(customer("c-meena"));
        screen->addProduct(product("p-rice"));
        screen->pay();
        auto* payment = shownTopLevel<CounterPaymentDialog>();
        QVERIFY(payment);
        screen->pay();
        payment->headField()->setCurrentIndex(0);
        payment->confirmButton()->click();
        screen->pay(); // while the store write and the list refresh run
        QVERIFY(QTest::qWaitFor([this] { return qobject_cast<SalePreviewScreen*>(_nav->currentPage()); }, 5000));
        QCoreApplication::processEvents();
        QCOMPARE(SaleKind::liveNewestFirst().size(), size_t(1));
    }

    // A failed store write says why; the bill and the screen stay, and PAY works again.
    void failedStoreKeepsTheBill() {
        storeHead("h-cash", "Cash", 3, "cash");
        signIn("shop_admin", std::nullopt);
        auto* failing = new FailingDocuments;
        CounterKind kind = SalePosScreen::kind();
        kind.documents = [failing](QObject*) { return std::unique_ptr<CounterDocuments>(failing); };
        auto* screen = open(new CounterScreen(kind));
        screen->chooseBranch(branch("b-main"));
        screen->chooseCustomer(customer("c-meena"));
        screen->addProduct(product("p-rice"));
        screen->pay();
        auto* payment = shownTopLevel<CounterPaymentDialog>();
        QVERIFY(payment);
        payment->headField()->setCurrentIndex(0);
        payment->confirmButton()->click();
        QVERIFY(QTest::qWaitFor([screen] { return !screen->saving(); }, 2000));
        QCOMPARE(failing->attempts, 1);
        QCOMPARE(snackText(screen), QString("Save failed: ObjectBoxStore not initialized"));
        QCOMPARE(_nav->currentPage(), screen);
        QCOMPARE(screen->items().size(), 1);
        QVERIFY(screen->selectedCustomer().has_value());
        screen->pay();
        QVERIFY(shownTopLevel<CounterPaymentDialog>());
    }

    // The paid amount: refused below 0 and for "nan" with the text kept; no number pays 0.
    void paidAmountRefusals_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("negative") << "-1" << "Amount cannot be negative";
        QTest::newRow("nan") << "nan" << "Enter a valid amount";
        QTest::newRow("inf") << " inf " << "Enter a valid amount";
        QTest::newRow("not a number pays 0") << "abc" << "";
        QTest::newRow("over the total") << "1000" << "";
    }
    void paidAmountRefusals() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        const AccountHead cash = cashHead();
        AccountHead closed = cash;
        closed.id = 4;
        closed.name = "Closed";
        closed.status = false;
        CounterPaymentDialog dialog({cash, closed}, std::nullopt, 99.999, true);
        QCOMPARE(dialog.amountField()->text(), QString("100.00"));
        QCOMPARE(dialog.headField()->count(), 1); // inactive heads are not offered
        QVERIFY(!dialog.tryConfirm());            // no head: "Select account head"
        dialog.headField()->setCurrentIndex(0);
        dialog.amountField()->setText(typed);
        QCOMPARE(dialog.tryConfirm(), error.isEmpty());
        QCOMPARE(dialog.amountError()->isVisibleTo(&dialog), !error.isEmpty());
        QCOMPARE(dialog.amountError()->text(), error.isEmpty() ? dialog.amountError()->text() : error);
        QCOMPARE(dialog.amountField()->text(), typed);
        if (error.isEmpty()) QCOMPARE(dialog.paidAmount(), formats::readNumberOr(typed, 0));
    }

    // The paid amount, and the bill discount of the forms (sale, estimate and purchase share
    // it), take what a number keyboard types, by keys or pasted: digits, one decimal point and
    // a minus sign in front (none in the discount); the rest is not taken, so "1,000" pays or
    // takes off 1000, and a change of which nothing is taken leaves the field as it was. A text
    // the program sets stands as set, and keys typed after it are judged alone.
    void amountsTakeNumberKeys_data() {
        QTest::addColumn<QString>("field"); // "paid": the counter's paid amount; "discount": a sale form's
        QTest::addColumn<QString>("set");   // set by the program first; "" keeps the start text
        QTest::addColumn<QString>("way");   // "type" or "paste" over the whole text, "append" at its end
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");  // paid, or taken off the bill; -1: refused
        QTest::newRow("comma typed") << "paid" << "" << "type" << "1,000" << "1000" << 1000.0;
        QTest::newRow("letters typed") << "paid" << "" << "type" << "abc" << "" << 0.0;
        QTest::newRow("letters among digits") << "paid" << "" << "type" << "12a3" << "123" << 123.0;
        QTest::newRow("one decimal point") << "paid" << "" << "type" << "12.5.5" << "12.55" << 12.55;
        QTest::newRow("minus sign in front") << "paid" << "" << "type" << "-5" << "-5" << -1.0;
        QTest::newRow("minus sign elsewhere") << "paid" << "" << "type" << "5-5" << "55" << 55.0;
        QTest::newRow("comma pasted") << "paid" << "" << "paste" << "1,000" << "1000" << 1000.0;
        QTest::newRow("money pasted") << "paid" << "" << "paste" << "₹ 1,234.50" << "1234.50" << 1234.5;
        QTest::newRow("letters pasted") << "paid" << "" << "paste" << "abc" << "99.50" << 99.5;
        QTest::newRow("set, a comma typed") << "paid" << "2e1" << "append" << "," << "2e1" << 20.0;
        QTest::newRow("set, a digit typed") << "paid" << "2e1" << "append" << "0" << "2e10" << 2e10;
        QTest::newRow("discount, comma typed") << "discount" << "" << "type" << "1,000" << "1000" << 1000.0;
        QTest::newRow("discount, letters typed") << "discount" << "" << "type" << "abc" << "" << 0.0;
        QTest::newRow("discount, two decimal points") << "discount" << "" << "type" << "1.2.3" << "1.23" << 1.23;
        QTest::newRow("discount, no minus sign") << "discount" << "" << "type" << "-5" << "5" << 5.0;
        QTest::newRow("discount, money pasted") << "discount" << "" << "paste" << "₹ 1,234.50" << "1234.50" << 1234.5;
        // A held bill of a version before these keys keeps its text; a key typed after it is
        // judged alone, and the discount is the number the field shows, read as the keys take it.
        QTest::newRow("discount, set with a comma, a digit typed") << "discount" << "1,00" << "append" << "5" << "1,005" << 1005.0;
    }
    void amountsTakeNumberKeys() {
        QFETCH(QString, field);
        QFETCH(QString, set);
        QFETCH(QString, way);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(double, value);
        const AccountHead cash = cashHead();
        std::unique_ptr<CounterPaymentDialog> dialog;
        SaleFormScreen* form = nullptr;
        QLineEdit* edit = nullptr;
        if (field == "paid") {
            dialog = std::make_unique<CounterPaymentDialog>(QList<AccountHead>{cash}, cash, 99.5, true);
            edit = dialog->amountField();
        } else {
            signIn("staff", 1);
            form = new SaleFormScreen;
            _nav->resize(1280, 720);
            _nav->push(form);
            _nav->show();
            QVERIFY(QTest::qWaitFor([form] { return form->bodyMessage().isEmpty(); }, 5000));
            DocumentItemUI sugar = lineOfProduct(product("p-sugar"));
            sugar.qty = 50; // 50 × ₹40
            form->addLine(sugar);
            QCOMPARE(form->total(), 2000.0);
            edit = form->totalsCard()->discountField();
        }
        if (!set.isEmpty()) edit->setText(set);
        QCOMPARE(edit->text(), !set.isEmpty() ? set : QString(form ? "0" : "99.50"));
        if (way == "append") {
            edit->end(false);
        } else {
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            if (way == "type") QTest::keyClick(edit, Qt::Key_Backspace);
        }
        if (way == "paste") {
            QGuiApplication::clipboard()->setText(input);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(edit, input);
        }
        QCOMPARE(edit->text(), shown);
        if (form) {
            QCOMPARE(2000.0 - form->total(), value);
            return;
        }
        QCOMPARE(dialog->tryConfirm(), value >= 0);
        if (value >= 0) QCOMPARE(dialog->paidAmount(), value);
    }

    // Enter on a focused "Cancel" cancels: the cashier who Tabs to it never pays or updates.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<int>("dialogKind");
        QTest::newRow("payment") << 0;
        QTest::newRow("edit item") << 1;
    }
    void enterPressesTheFocusedButton() {
        QFETCH(int, dialogKind);
        const AccountHead cash = cashHead();
        std::unique_ptr<QDialog> dialog;
        if (dialogKind == 0) dialog = std::make_unique<CounterPaymentDialog>(QList<AccountHead>{cash}, cash, 50, true);
        else dialog = std::make_unique<CartLineDialog>(lineOfProduct(product("p-rice")), "en");
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QPushButton* cancel = nullptr;
        for (auto* b : dialog->findChildren<QPushButton*>())
            if (b->accessibleName() == "Cancel") cancel = b;
        QVERIFY(cancel);
        cancel->setFocus(Qt::TabFocusReason);
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        QTest::keyClick(cancel, Qt::Key_Return);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
    }

    // Tab round a dialog stops on its controls only, never on the area that scrolls them.
    void tabReachesOnlyControls_data() { enterPressesTheFocusedButton_data(); }
    void tabReachesOnlyControls() {
        QFETCH(int, dialogKind);
        const AccountHead cash = cashHead();
        std::unique_ptr<QDialog> dialog;
        if (dialogKind == 0) dialog = std::make_unique<CounterPaymentDialog>(QList<AccountHead>{cash}, cash, 50, true);
        else dialog = std::make_unique<CartLineDialog>(lineOfProduct(product("p-rice")), "en");
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        for (int i = 0; i < 12; ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QVERIFY2(!qobject_cast<QAbstractScrollArea*>(focus), qPrintable(QString("stop %1").arg(i)));
            QTest::keyClick(focus, Qt::Key_Tab);
        }
    }

    // "Edit Item": values the line check refuses stay typed with a message under their field.
    void lineDialog_data() {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("total");
        QTest::newRow("valid") << "2" << "45" << "10" << "" << "" << 80.0;
        QTest::newRow("no number keeps the quantity") << "abc" << "50" << "" << "" << "" << 100.0;
        QTest::newRow("zero quantity") << "0" << "50" << "0" << "qty" << "Quantity must be more than 0" << 0.0;
        QTest::newRow("negative quantity") << "-1" << "50" << "0" << "qty" << "Quantity must be more than 0" << 0.0;
        QTest::newRow("nan quantity") << "nan" << "50" << "0" << "qty" << "Enter a valid number" << 0.0;
        QTest::newRow("quantity too large for a number") << "1e400" << "50" << "0" << "qty" << "Enter a valid number" << 0.0;
        QTest::newRow("amount too large") << "1e308" << "50" << "0" << "qty" << "Amount is too large" << 0.0;
        // Quantities as they are kept: in thousandths, at most a thousand million.
        QTest::newRow("0.0004 is not more than 0") << "0.0004" << "6500" << "1" << "qty" << "Quantity must be more than 0" << 0.0;
        QTest::newRow("0.0005 is kept as 0.001") << "0.0005" << "6500" << "1" << "" << "" << 5.5;
        QTest::newRow("kept as the largest quantity") << "999999999.9995" << "11" << "0" << "" << "" << 11000000000.0;
        QTest::newRow("one past the largest quantity") << "1000000000.001" << "11" << "0" << "qty" << "Quantity is too large" << 0.0;
        QTest::newRow("free line past the largest quantity") << "5000000000000000" << "0" << "0" << "qty" << "Quantity is too large" << 0.0;
        QTest::newRow("negative price") << "2" << "-5" << "0" << "price" << "Price cannot be negative" << 0.0;
        QTest::newRow("inf price") << "2" << "inf" << "0" << "price" << "Enter a valid number" << 0.0;
        QTest::newRow("negative discount") << "2" << "50" << "-1" << "discount" << "Discount must be between 0 and ₹100.00" << 0.0;
        QTest::newRow("discount above the line") << "2" << "50" << "101" << "discount" << "Discount must be between 0 and ₹100.00" << 0.0;
    }
    void lineDialog() {
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(QString, discount);
        QFETCH(QString, field);
        QFETCH(QString, message);
        QFETCH(double, total);
        DocumentItemUI line = lineOfProduct(product("p-rice"));
        line.qty = 2;
        line.calculate();
        CartLineDialog dialog(line, "en");
        QCOMPARE(dialog.priceField()->text(), QString("50.0"));
        QCOMPARE(dialog.discountField()->text(), QString("0.0"));
        QCOMPARE(dialog.subtotalLabel()->text(), QString("Subtotal: ₹100.00"));
        dialog.qtyField()->setText(qty);
        dialog.priceField()->setText(price);
        dialog.discountField()->setText(discount);
        QCOMPARE(dialog.tryUpdate(), field.isEmpty());
        QLabel* error = field == "qty" ? dialog.qtyError() : field == "price" ? dialog.priceError() : dialog.discountError();
        if (!field.isEmpty()) {
            QCOMPARE(error->text(), message);
            QVERIFY(error->isVisibleTo(&dialog));
            QCOMPARE(dialog.qtyField()->text(), qty);
            // The subtotal stays in sight, a number, whatever the fields say.
            QVERIFY(dialog.subtotalLabel()->text().startsWith("Subtotal: ₹"));
            QVERIFY(!dialog.subtotalLabel()->text().contains("inf", Qt::CaseInsensitive));
            dialog.resize(dialog.sizeHint());
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(!dialog.subtotalLabel()->visibleRegion().isEmpty());
            QVERIFY(!error->visibleRegion().isEmpty());
        } else {
            // Exactly, not as near as a fuzzy compare of doubles allows; the quantity as kept.
            QCOMPARE(Money::of(dialog.line().total).paise(), Money::of(total).paise());
            QCOMPARE(QString::number(dialog.line().qty, 'g', 17),
                     QString::number(Quantity::of(formats::readNumberOr(qty, line.qty)).toDouble(), 'g', 17));
        }
    }

    // A line on its product's base unit made here (no server id yet, as the counter adds it)
    // shows that unit once, also when the sync has given the unit its id since the line was
    // made, and Update keeps it at its own price unless another unit is chosen: never the
    // first unit offered at the line's price. The Box made here is not offered.
    void lineOnAUnitNotOffered_data() {
        QTest::addColumn<bool>("litreSynced");    // Litre has a server id once the line was made
        QTest::addColumn<bool>("boxSynced");      // the extra unit Box has a server id
        QTest::addColumn<QStringList>("choices"); // entries chosen in turn: "Box" or "own"
        QTest::addColumn<QString>("unit");        // the unit name the line keeps
        QTest::addColumn<double>("price");
        QTest::newRow("untouched") << false << true << QStringList{} << "Litre" << 300.0;
        QTest::newRow("another unit chosen") << false << true << QStringList{"Box"} << "Box" << 1100.0;
        QTest::newRow("another, then its own again") << false << true << QStringList{"Box", "own"} << "Litre" << 300.0;
        QTest::newRow("every unit made here") << false << false << QStringList{} << "Litre" << 300.0;
        QTest::newRow("its unit synchronised since") << true << true << QStringList{} << "Litre" << 300.0;
    }
    void lineOnAUnitNotOffered() {
        QFETCH(bool, litreSynced);
        QFETCH(bool, boxSynced);
        QFETCH(QStringList, choices);
        QFETCH(QString, unit);
        QFETCH(double, price);
        Product ghee;
        ghee.id = 601;
        ghee.uuid = "p-ghee";
        ghee.salePrice = 300;
        ghee.translations = jsonio::Translations{{"en", "Ghee"}};
        Unit litre;
        litre.uuid = "u-litre";
        litre.name = "Litre";
        ghee.unit = litre; // no server id yet
        Unit box;
        if (boxSynced) box.id = 10;
        box.uuid = "u-box";
        box.name = "Box";
        ProductMultiUnit boxes;
        boxes.unitId = boxSynced ? 10 : 0;
        boxes.unit = box;
        boxes.conversionFactor = 4;
        boxes.salePrice = 1100;
        ghee.multiUnits = {boxes};
        DocumentItemUI line = lineOfProduct(ghee);
        if (litreSynced) {
            // The line made before the sync, its product read again after it.
            ghee.unit->id = 20;
            ghee.unitId = 20;
            line.product = ghee;
        }
        CartLineDialog dialog(line, "en");
        QComboBox* units = dialog.unitField();
        QVERIFY(units);
        QCOMPARE(units->currentText(), QString("Litre (x1.0)"));
        QCOMPARE(units->count(), boxSynced ? 2 : 1); // each unit once
        QCOMPARE(dialog.priceField()->text(), QString("300.0"));
        dialog.qtyField()->setText("3");
        for (const QString& choice : choices) {
            const int entry = units->findText(choice == "own" ? "Litre (x1.0)" : "Box (x4.0)");
            QVERIFY(entry >= 0);
            units->setCurrentIndex(entry);
            emit units->activated(entry);
        }
        QVERIFY(dialog.tryUpdate());
        QCOMPARE(dialog.line().unitName, std::optional<QString>(unit));
        QCOMPARE(dialog.line().unitId, unit == "Box" ? std::optional<qint64>(10) : litreSynced ? std::optional<qint64>(20) : std::nullopt);
        QCOMPARE(dialog.line().unitUuid, std::optional<QString>(unit == "Box" ? "u-box" : "u-litre"));
        QCOMPARE(dialog.line().conversionFactor, unit == "Box" ? 4.0 : 1.0);
        QCOMPARE(dialog.line().qty, 3.0);
        QCOMPARE(Money::of(dialog.line().total).paise(), Money::of(3 * price).paise());
    }

    // A unit chosen in the dialog takes its price (the product's when it has none) and makes
    // a line of its own: the next add of the product starts a new line in the base unit.
    void unitChangeSplitsTheLine() {
        storeHead("h-cash", "Cash", 3, "cash");
        signIn("shop_admin", std::nullopt);
        auto* screen = open(new SalePosScreen);
        for (int i = 0; i < 3; ++i) screen->addProduct(product("p-rice"));
        screen->editItem(0);
        auto* dialog = shownTopLevel<CartLineDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->unitField()->itemText(1), QString("Box (x12.0)"));
        dialog->chooseUnit(10);
        QCOMPARE(dialog->priceField()->text(), QString("50.00"));
        dialog->updateButton()->click();
        QVERIFY(QTest::qWaitFor([] { return !shownTopLevel<CartLineDialog>(); }, 2000));
        QTRY_COMPARE(screen->items().first().unitName, std::optional<QString>("Box"));
        QCOMPARE(screen->items().first().conversionFactor, 12.0);
        screen->addProduct(product("p-rice"));
        QCOMPARE(screen->items().size(), 2);
        QCOMPARE(screen->items().at(1).qty, 1.0);
        // Minus at 1 removes the line.
        screen->decrement(1);
        QCOMPARE(screen->items().size(), 1);
    }

    // Holding parks the bill on the kind's own list; the other kind never sees it.
    void holdKeepsKindsApart() {
        signIn("shop_admin", std::nullopt);
        auto* screen = open(new EstimatePosScreen);
        screen->addProduct(product("p-rice"));
        screen->holdSale();
        QCOMPARE(snackText(screen), QString("Select customer & branch"));
        QCOMPARE(screen->items().size(), 1);
        screen->chooseCustomer(customer("c-meena"));
        screen->chooseBranch(branch("b-main"));
        screen->holdSale();
        QCOMPARE(snackText(screen), QString("Held"));
        QVERIFY(screen->items().isEmpty());
        QCOMPARE(screen->totalLabel()->text(), QString("₹0.00"));
        QVERIFY(screen->selectedCustomer() && screen->selectedBranch());
        QCOMPARE(HeldBills::read(HeldBillKind::estimates()).size(), 1);
        QVERIFY(HeldBills::read(HeldBillKind::sales()).isEmpty());
        screen->holdSale();
        QCOMPARE(snackText(screen), QString("No items"));
    }

    // The leave guard: an unfinished bill asks first (Esc, and the bar's back button also
    // inside a route guard); "Cancel" stays, "Discard" leaves.
    void leaveGuard() {
        signIn("shop_admin", std::nullopt);
        auto* screen = open(new SalePosScreen);
        screen->addProduct(product("p-rice"));
        QStringList asked;
        answerWhenAsked("Cancel", &asked);
        press(Qt::Key_Escape);
        QTRY_COMPARE(asked, QStringList{"Unsaved Sale"});
        settle();
        QCOMPARE(_nav->currentPage(), screen);
        answerWhenAsked("Discard", &asked);
        screen->appBar()->backButton()->click();
        QTRY_COMPARE(asked.size(), 2);
        QVERIFY(QTest::qWaitFor([this] { return _nav->depth() == 1; }, 2000));
    }

    // "Hold" in the leave guard that the hold refuses (no customer or branch) keeps the screen
    // open with its bill. The cashier answers with the keyboard: Tab to "Hold", Enter.
    void refusedHoldKeepsTheBill() {
        signIn("shop_admin", std::nullopt);
        auto* screen = open(new SalePosScreen);
        screen->addProduct(product("p-rice"));
        screen->addProduct(product("p-sugar"));
        press(Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([] {
            QWidget* focus = QApplication::focusWidget();
            return focus && focus->window()->objectName() == "UnsavedDialog";
        }, 2000));
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->accessibleName(), QString("Hold"));
        press(Qt::Key_Return);
        QTRY_COMPARE(snackText(screen), QString("Select customer & branch"));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        QCOMPARE(_nav->currentPage(), screen);
        QCOMPARE(screen->items().size(), 2);
        QVERIFY(HeldBills::read(HeldBillKind::sales()).isEmpty());
    }

    // Resuming over a bill with lines asks first: Cancel keeps the bill and the held entry,
    // Discard takes the held bill; its first line is then current, so + works at once.
    void resumeOverLinesAsksFirst() {
        signIn("shop_admin", std::nullopt);
        auto* screen = open(new SalePosScreen);
        screen->chooseCustomer(customer("c-meena"));
        screen->chooseBranch(branch("b-main"));
        screen->addProduct(product("p-rice"));
        screen->addProduct(product("p-rice"));
        QVERIFY(screen->holdSale());
        screen->addProduct(product("p-sugar"));
        QStringList asked;
        for (const QString& answer : {QString("Cancel"), QString("Discard")}) {
            screen->showHoldList();
            auto* held = shownTopLevel<saleswidgets::HeldBillsDialog>();
            QVERIFY(held);
            held->choose(0);
            QLabel* question = nullptr;
            QVERIFY(QTest::qWaitFor([&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible() && w->objectName() == "UnsavedDialog")
                        question = w->findChild<QLabel*>("UnsavedQuestion");
                return question != nullptr;
            }, 2000));
            QCOMPARE(question->text(), QString("Replace the current bill?"));
            answerWhenAsked(answer, &asked);
            QVERIFY(QTest::qWaitFor([&] { return asked.size() == (answer == "Cancel" ? 1 : 2); }, 2000));
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            if (answer == "Cancel") {
                QCOMPARE(screen->items().size(), 1);
                QCOMPARE(screen->items().first().product->uuid, QString("p-sugar"));
                QCOMPARE(HeldBills::read(HeldBillKind::sales()).size(), 1);
            }
        }
        QCOMPARE(asked, (QStringList{"Unsaved Sale", "Unsaved Sale"}));
        QCOMPARE(screen->items().size(), 1);
        QCOMPARE(screen->items().first().product->uuid, QString("p-rice"));
        QVERIFY(HeldBills::read(HeldBillKind::sales()).isEmpty());
        QCOMPARE(screen->cartView()->currentIndex().row(), 0);
        screen->cartView()->setFocus();
        QTest::keyClick(screen->cartView(), Qt::Key_Plus);
        QCOMPARE(screen->items().first().qty, 3.0);
    }

    // Resume: the held bill replaces the bill, its branch comes back with that branch's next
    // number, and the entry leaves the list; the rows name the customer.
    void resumeTakesTheBranchNumber() {
        signIn("shop_admin", std::nullopt);
        auto* screen = open(new SalePosScreen);
        screen->resumeButton()->click();
        QCOMPARE(snackText(screen), QString("No held sales"));
        screen->chooseCustomer(customer("c-meena"));
        screen->chooseBranch(branch("b-east"));
        screen->addProduct(product("p-rice"));
        screen->addProduct(product("p-rice"));
        screen->holdSale();
        screen->chooseBranch(branch("b-main"));
        QCOMPARE(screen->invoiceText(), QString("INV-B1-00001"));
        QVERIFY(screen->resumeButton()->toolTip().contains("F9"));
        press(Qt::Key_F9);
        auto* held = shownTopLevel<saleswidgets::HeldBillsDialog>();
        QVERIFY(held);
        QCOMPARE(held->windowTitle(), QString("Held Sales"));
        QCOMPARE(held->list()->item(0)->text(), QString("Invoice: Draft\nMeena Stores | Items: 1"));
        QVERIFY(QTest::qWaitFor([held] { return QApplication::focusWidget() == held->list(); }, 2000));
        press(Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([screen] { return !screen->items().isEmpty(); }, 2000));
        QCOMPARE(screen->selectedBranch()->name, QString("East Branch"));
        QCOMPARE(screen->invoiceText(), QString("INV-B2-00001"));
        QCOMPARE(screen->items().first().qty, 2.0);
        QVERIFY(HeldBills::read(HeldBillKind::sales()).isEmpty());
    }

    // The grid reads a page of products, the search by English name and the chips by category
    // reading the store afresh; Down from the search enters the grid, Enter adds.
    void gridReadsBySearchAndCategory() {
        storeProduct("p-basmati", "Basmati Rice", 60, 103, 3, false, "c-Grains");
        storeProduct("p-chilli", "Chilli", 30, 104, 4, false, "c-Spices");
        for (int i = 0; i < 120; ++i) storeProduct(QString("p-tea-%1").arg(i), QString("Tea %1").arg(i), 5, 200 + i, 10 + i);
        ProductEntity chilli = *ProductKind::findByUuid("p-chilli");
        chilli.translationsJson = R"({"en":"Chilli","ml":"ricepodi"})"; // found by its English name only
        ProductKind::put(chilli);
        signIn("shop_admin", std::nullopt);
        auto* screen = open(new SalePosScreen);
        const auto shownNames = [screen] {
            QStringList names;
            for (int i = 0; i < screen->productModel()->shownCount(); ++i) names << screen->productModel()->shownAt(i).name();
            return names;
        };
        QCOMPARE(screen->productModel()->shownCount(), PosProductModel::pageSize); // of 124
        QVERIFY(screen->productModel()->canFetchMore({}));

        QTest::keyClicks(screen->searchField(), "RICE");
        QCOMPARE(shownNames(), (QStringList{"Basmati Rice", "Rice"}));
        auto* chips = screen->categoryChips();
        QTRY_COMPARE(chips->model()->rowCount(), 3);
        const auto chip = [chips](const QString& label) {
            for (int row = 0; row < chips->model()->rowCount(); ++row)
                if (chips->model()->index(row, 0).data().toString() == label) emit chips->clicked(chips->model()->index(row, 0));
        };
        chip("Grains");
        QCOMPARE(screen->selectedCategory()->uuid, QString("c-Grains"));
        QCOMPARE(shownNames(), QStringList{"Basmati Rice"});
        screen->searchField()->clear();
        QCOMPARE(shownNames(), QStringList{"Basmati Rice"});
        chip("Spices");
        QCOMPARE(shownNames(), QStringList{"Chilli"});
        chip("All");
        QVERIFY(!screen->selectedCategory());
        QCOMPARE(screen->productModel()->shownCount(), PosProductModel::pageSize);

        screen->searchField()->setFocus();
        QTest::keyClicks(screen->searchField(), "chil");
        QCOMPARE(shownNames(), QStringList{"Chilli"});
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QCOMPARE(screen->items().size(), 1);
        QCOMPARE(screen->items().first().product->uuid, QString("p-chilli"));
    }

    // A held bill is resumed with its products read from the store, also those the grid has
    // not read (beyond its first page), at once after the counter opens.
    void resumeReadsProductsTheGridHasNotRead() {
        for (int i = 0; i < 150; ++i) storeProduct(QString("p-tea-%1").arg(i), QString("Tea %1").arg(i), 5, 200 + i, 10 + i);
        HeldBill bill;
        bill.partyId = 11;
        bill.partyUuid = "c-meena";
        bill.partyName = "Meena Stores";
        bill.branchId = 1;
        bill.branchUuid = "b-main";
        for (const QString& uuid : {QString("p-sugar"), QString("p-tea-0")}) {
            HeldLine line;
            line.productUuid = uuid;
            line.qty = 2;
            line.price = 5;
            bill.items << line;
        }
        HeldLine byServerId; // an entry written before uuids were kept
        byServerId.productId = 201;
        bill.items << byServerId;
        HeldBills::append(HeldBillKind::sales(), bill);
        signIn("shop_admin", std::nullopt);
        auto* screen = new SalePosScreen;
        _nav->push(screen);
        screen->loadHeldSale(HeldBills::read(HeldBillKind::sales()).first());
        QTRY_COMPARE(screen->items().size(), 3);
        QVERIFY(screen->productModel()->shownCount() < 150);
        QStringList products;
        for (const DocumentItemUI& line : screen->items()) products << (line.product ? line.product->uuid : QString("none"));
        QCOMPARE(products, (QStringList{"p-sugar", "p-tea-0", "p-tea-1"}));
        QCOMPARE(screen->items().at(1).product->unit->name, QString("Piece"));
    }

    // Below 700 px the cart pane gives way to the floating total button with its badge.
    void narrowLayout_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("699") << 699;
        QTest::newRow("700") << 700;
    }
    void narrowLayout() {
        QFETCH(int, width);
        signIn("shop_admin", std::nullopt);
        auto* screen = open(new SalePosScreen, width);
        screen->addProduct(product("p-rice"));
        screen->editItem(0);
        auto* dialog = shownTopLevel<CartLineDialog>();
        dialog->qtyField()->setText("3");
        dialog->discountField()->setText("24.5");
        dialog->updateButton()->click();
        QTRY_COMPARE(screen->total(), 125.5);
        QCOMPARE(screen->totalLabel()->text(), QString("₹125.50"));
        QCOMPARE(screen->totalLabel()->accessibleName(), QString("Total ₹125.50"));
        const bool narrow = width < 700;
        QCOMPARE(screen->cartButton()->isVisible(), narrow);
        QCOMPARE(screen->cartView()->isVisible(), !narrow);
        if (!narrow) return;
        QCOMPARE(screen->cartButton()->text(), QString("₹126"));
        // Reached with Tab, it opens with Enter like every button of the screen: Enter as the
        // window system hands it to the window.
        screen->cartButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(screen->window()->windowHandle(), Qt::Key_Return);
        QVERIFY(screen->cartSheet());
        QCOMPARE(screen->cartSheet()->findChild<QLabel*>("SheetHeading")->text(), QString("Cart (1)"));
        auto* sheetCart = screen->cartSheet()->findChild<PosCartView*>();
        QVERIFY(sheetCart);
        QTest::keyClick(sheetCart, Qt::Key_Plus);
        QCOMPARE(screen->items().first().qty, 4.0);
        QTest::keyClick(sheetCart, Qt::Key_Delete);
        QVERIFY(screen->items().isEmpty());
        QCOMPARE(screen->cartSheet()->findChild<QLabel*>("SheetHeading")->text(), QString("Cart (0)"));
    }

    // Narrow, the cart sheet emptied under the keyboard closes and leaves the keyboard on
    // Search / Scan, where the next letter starts a new search: also while no window of the
    // program is active, when the window system (with no window manager) still hands the keys
    // to the sheet. Edit Item, opened over the sheet and closed, gives the sheet the keyboard
    // back, on its line.
    void emptiedSheetLeavesTheKeyboardOnSearch_data() {
        QTest::addColumn<QString>("before");
        QTest::newRow("the sheet active") << "active";
        QTest::newRow("no window active") << "none";
        QTest::newRow("Edit Item closed by Escape") << "edit item";
    }
    void emptiedSheetLeavesTheKeyboardOnSearch() {
        QFETCH(QString, before);
        signIn("shop_admin", std::nullopt);
        auto* screen = open(new SalePosScreen, 600);
        screen->addProduct(product("p-rice"));
        screen->searchField()->setText("Sugar");
        screen->openCartSheet();
        QPointer<QDialog> sheet = screen->cartSheet();
        QVERIFY(sheet);
        sheet->activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), sheet->windowHandle());
        auto* view = sheet->findChild<PosCartView*>();
        QVERIFY(view);
        view->setCurrentIndex(view->model()->index(0, 0));
        view->setFocus(Qt::TabFocusReason);
        static ulong time = 100000;
        time += 10000;
        // A key as the window system hands it to the window with the keyboard, else (none
        // active, no window manager) to `fallback`.
        const auto type = [](QWidget* fallback, ulong at, int key, const QString& text = {}) {
            QWindow* into = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : fallback->windowHandle();
            testsupport::windowSystemKey(into, at, QEvent::KeyPress, key, text);
            testsupport::windowSystemKey(into, at + 30, QEvent::KeyRelease, key, text);
        };
        if (before == "none") testsupport::windowSystemActivates(nullptr);
        if (before == "edit item") {
            type(sheet, time, Qt::Key_Return);
            QPointer<CartLineDialog> edit;
            QTRY_VERIFY((edit = shownTopLevel<CartLineDialog>()));
            QTRY_COMPARE(QGuiApplication::focusWindow(), edit->windowHandle());
            type(edit, time + 500, Qt::Key_Escape);
            QTRY_VERIFY(!edit || !edit->isVisible());
            QTRY_COMPARE(QGuiApplication::focusWindow(), sheet->windowHandle());
            QCOMPARE(QApplication::focusWidget(), view);
        }
        type(sheet, time + 1000, Qt::Key_Delete);
        QVERIFY(screen->items().isEmpty());
        QTRY_VERIFY(!sheet || !sheet->isVisible());
        type(_nav.get(), time + 1100, Qt::Key_R, "r");
        QCOMPARE(screen->searchField()->text(), QString("r"));
    }
};

QTEST_MAIN(TestCounterScreen)
#include "tst_counter_screen.moc"
