// The navigator: named routes on a stack, replacement, remove-all, pop, unknown names,
// the guard hook and results of pushed pages; and the program's route table.
#include "core/navigation/navigator.h"
#include "core/navigation/not_available_page.h"
#include "core/widgets/app_bar.h"
#include "main/route_table.h"
#include "support/test_environment.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include <qcoro/qcorotask.h>

namespace {

class Screen : public QLabel {
public:
    Screen() : QLabel("screen") {}
};

struct Guard : QLabel {
    Guard(const QString& key, QWidget* child) : QLabel(key) { child->setParent(this); }
};
QWidget* fakeGuard(const QString& permission, QWidget* screen) { return new Guard(permission, screen); }

std::vector<navigation::RouteDefinition> table() {
    return {
        {"/", nullptr, navigation::screen<Screen>},
        {"/login", nullptr, navigation::screen<Screen>},
        {"/dashboard", nullptr, navigation::screen<Screen>},
        {"/shop/units", "units.manage", navigation::screen<Screen>},
        {"/later", nullptr, navigation::notAvailable},
    };
}

// A page that counts the back actions it was asked about and closes on the second.
struct GuardedPage : QWidget, navigation::BackActionHandler {
    int asked = 0;
    void onBackAction() override {
        if (++asked == 2) navigation::Navigator::of(this)->pop();
    }
};

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

class TestNavigator : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { navigation::setRouteGuardFactory(nullptr); }

    void pushReplaceRemoveAllAndPop() {
        testsupport::TestEnvironment env;
        navigation::Navigator nav(table());
        QSignalSpy changed(&nav, &navigation::Navigator::routeChanged);
        QVERIFY(!nav.canPop());
        QVERIFY(!nav.pop());
        nav.pushNamed("/");
        QPointer<QWidget> splash = nav.currentPage();
        nav.pushReplacementNamed("/login");
        flushDeletes();
        QVERIFY(splash.isNull());  // replaced pages are deleted
        QCOMPARE(nav.routeNames(), QStringList({"/login"}));
        nav.pushNamed("/dashboard");
        nav.pushNamed("/shop/units");
        QCOMPARE(nav.currentRouteName(), QStringLiteral("/shop/units"));
        QVERIFY(nav.canPop());
        QVERIFY(nav.pop());
        QCOMPARE(nav.currentRouteName(), QStringLiteral("/dashboard"));
        nav.pushNamed("/shop/units");
        nav.pushNamedAndRemoveUntil("/login");
        QCOMPARE(nav.routeNames(), QStringList({"/login"}));
        nav.pushNamed("/dashboard");
        nav.pushNamed("/shop/units");
        nav.pushNamedAndRemoveUntil("/login", [](const QString& n) { return n == "/dashboard"; });
        QCOMPARE(nav.routeNames(), QStringList({"/login", "/dashboard", "/login"}));
        QCOMPARE(changed.count(), 10);
    }

    // Removing pages closes the dialogs open over them (as Escape would) before the pages go;
    // a dialog over a kept page stays. Removing every page closes those of the window too.
    void removingPagesClosesTheirDialogs() {
        testsupport::TestEnvironment env;
        navigation::Navigator nav(table());
        nav.show();
        nav.pushNamed("/dashboard");
        QWidget* kept = nav.currentPage();
        nav.pushNamed("/shop/units");
        QWidget* dropped = nav.currentPage();
        auto* overKept = new QDialog(kept);
        auto* overDropped = new QDialog(dropped);
        auto* overChild = new QDialog(new QLabel(dropped)); // over a widget of the page
        for (QDialog* d : {overKept, overDropped, overChild}) d->open();
        QSignalSpy rejected(overDropped, &QDialog::rejected);
        nav.pushNamedAndRemoveUntil("/login", [](const QString& n) { return n == "/dashboard"; });
        QCOMPARE(rejected.count(), 1);
        QVERIFY(!overDropped->isVisible() && !overChild->isVisible());
        QVERIFY(overKept->isVisible());
        auto* overWindow = new QDialog(&nav);
        overWindow->open();
        nav.pushNamedAndRemoveUntil("/login");
        QVERIFY(!overKept->isVisible() && !overWindow->isVisible());
        delete overWindow;
    }

    void unknownAndMissingRoutesShowNotAvailable_data() {
        QTest::addColumn<QString>("route");
        QTest::newRow("outside the table") << "/platform/shops";
        QTest::newRow("written with a hyphen") << "/shop/purchase-return";
        QTest::newRow("screen not there yet") << "/later";
        QTest::newRow("letter case differs") << "/Login";
    }
    void unknownAndMissingRoutesShowNotAvailable() {
        QFETCH(QString, route);
        navigation::Navigator nav(table());
        nav.pushNamed("/");
        QWidget* page = nav.pushNamed(route);
        QVERIFY(qobject_cast<navigation::NotAvailablePage*>(page));
        QCOMPARE(nav.currentRouteName(), route);
        auto* text = page->findChild<QLabel*>("NotAvailableText");
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("This page is not available."));
    }

    void guardedRowsGoThroughTheGuardHook() {
        navigation::Navigator nav(table());
        QVERIFY(!dynamic_cast<Guard*>(nav.pushNamed("/shop/units")));  // no guard installed
        navigation::setRouteGuardFactory(&fakeGuard);
        auto* guarded = dynamic_cast<Guard*>(nav.pushNamed("/shop/units"));
        QVERIFY(guarded);
        QCOMPARE(guarded->text(), QStringLiteral("units.manage"));
        QVERIFY(!dynamic_cast<Guard*>(nav.pushNamed("/dashboard")));  // unguarded row
    }

    void pushForResultGetsThePoppedValue() {
        navigation::Navigator nav(table());
        nav.pushNamed("/");
        auto* picker = new QLabel("picker");
        QTimer::singleShot(0, &nav, [&nav] { nav.pop(QStringLiteral("printer-1")); });
        const QVariant result = QCoro::waitFor(nav.pushForResult(picker));
        QCOMPARE(result.toString(), QStringLiteral("printer-1"));
        QCOMPARE(nav.depth(), 1);
        // Removed by a replacement instead: an invalid result.
        QTimer::singleShot(0, &nav, [&nav] { nav.pushReplacementNamed("/login"); });
        QVERIFY(!QCoro::waitFor(nav.pushForResult(new QLabel("other"))).isValid());
    }

    void ofFindsTheEnclosingNavigatorElseTheRoot() {
        navigation::Navigator root(table());
        navigation::rootNavigatorKey().attach(&root);
        navigation::Navigator inner(table());
        QWidget* page = inner.pushNamed("/");
        QCOMPARE(navigation::Navigator::of(page), &inner);
        QLabel loose;
        QCOMPARE(navigation::Navigator::of(&loose), &root);
        navigation::rootNavigatorKey().attach(nullptr);
    }

    // The back button shows only with a page below; it pops. Focus goes to the field a page
    // chose, else onto the page.
    void backButtonAndFocus() {
        navigation::Navigator nav(table());
        nav.resize(800, 600);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        QWidget* first = nav.pushNamed("/later");
        auto* firstBar = first->findChild<widgets::AppBar*>();
        QVERIFY(firstBar && !firstBar->backButton()->isVisible());

        auto* form = new QWidget;
        auto* layout = new QVBoxLayout(form);
        layout->addWidget(new widgets::AppBar("Form"));
        auto* other = new QLineEdit;
        auto* email = new QLineEdit;
        layout->addWidget(other);
        layout->addWidget(email);
        email->setFocus();
        nav.push(form, "/form");
        QCOMPARE(QApplication::focusWidget(), email);
        auto* back = form->findChild<widgets::AppBar*>()->backButton();
        QVERIFY(back->isVisible());
        back->click();
        QCOMPARE(nav.currentPage(), first);
        QVERIFY(first->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == first);
    }

    // The back button and Escape ask a page that has a say; other pages pop at once, the
    // only page never.
    void backActionAsksTheTopPage() {
        navigation::Navigator nav(table());
        nav.resize(800, 600);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        QWidget* first = nav.pushNamed("/");
        auto* guarded = new GuardedPage;
        auto* layout = new QVBoxLayout(guarded);
        layout->addWidget(new widgets::AppBar("Form"));
        auto* field = new QLineEdit;
        layout->addWidget(field);
        field->setFocus();
        nav.push(guarded, "/form");
        guarded->findChild<widgets::AppBar*>()->backButton()->click();
        QCOMPARE(guarded->asked, 1);
        QCOMPARE(nav.currentPage(), guarded);
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(guarded->asked, 2);
        QCOMPARE(nav.currentPage(), first);

        auto* plain = new QLineEdit;
        nav.push(plain, "/plain");
        plain->setFocus();
        QTest::keyClick(plain, Qt::Key_Escape);
        QCOMPARE(nav.currentPage(), first);
        QTest::keyClick(&nav, Qt::Key_Escape);
        QCOMPARE(nav.depth(), 1);

        // A page wrapped by another (as a guarded route wraps its screen) is still asked.
        auto* wrapper = new QWidget;
        auto* inner = new GuardedPage;
        (new QVBoxLayout(wrapper))->addWidget(inner);
        nav.push(wrapper, "/wrapped");
        QTest::keyClick(&nav, Qt::Key_Escape);
        QCOMPARE(inner->asked, 1);
        QCOMPARE(nav.currentPage(), wrapper);
        QTest::keyClick(&nav, Qt::Key_Escape);
        QCOMPARE(nav.currentPage(), first);
    }

    void programRouteTable_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("key");  // empty: unguarded
        const char* rows[][2] = {
            {"/", ""}, {"/login", ""}, {"/dashboard", ""}, {"/menu/transactions", ""}, {"/menu/reports", ""},
            {"/menu/masters", ""}, {"/menu/settings", ""}, {"/menu/accounts", ""},
            {"/settings/permissions", "*"},  // guarded or not: decided with the permission settings
            {"/sync", ""}, {"/shop/products", "products.view"}, {"/shop/sales", "sales.manage"},
            {"/shop/estimates", "estimates.manage"}, {"/shop/estimate-pos", "estimates.manage"},
            {"/shop/billing", "sales.manage"}, {"/shop/report/sales", "reports.sales"},
            {"/shop/sale-returns", "sale_returns.manage"}, {"/pos/customers", "customers.manage"},
            {"/shops", "shops.manage"}, {"/shop/branches", "branches.manage"},
            {"/shop/accountheads", "accountheads.manage"}, {"/shop/payments", "payments.manage"},
            {"/shop/receipts", "receipts.manage"}, {"/shop/users", "users.manage"},
            {"/shop/categories", "categories.manage"}, {"/shop/units", "units.manage"},
            {"/shop/suppliers", "suppliers.manage"}, {"/shop/purchases", "purchases.manage"},
            {"/shop/purchase_return", "purchase_returns.manage"}, {"/shop/report/receipts", "reports.receipt"},
            {"/shop/report/payments", "reports.payment"}, {"/shop/report/purchase", "reports.purchase"},
            {"/shop/report/ledger", "reports.stock"}, {"/shop/report/profit", "reports.stock"},
            {"/shop/report/summary", "reports.stock"}, {"/shop/report/daybook", "reports.stock"},
            {"/shop/stocks", "reports.stock"},
        };
        int position = 0;
        for (const auto& r : rows) {
            QTest::newRow(r[0]) << position << QString(r[0]) << QString(r[1]);
            ++position;
        }
    }
    void programRouteTable() {
        QFETCH(int, position);
        QFETCH(QString, route);
        QFETCH(QString, key);
        const auto& rows = appmain::routeTable();
        QCOMPARE(int(rows.size()), 37);
        QCOMPARE(QString(rows[size_t(position)].name), route);
        const char* permission = rows[size_t(position)].permission;
        if (key != "*") QCOMPARE(QString(permission ? permission : ""), key);
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
