// A 401 while a dialog is open over a screen: the program's session-expiry steps close the
// dialog, drop every page and show the login page, which says why; the screen and its dialog
// go without a crash, whichever kind of dialog was open.
#include <QtTest>

#include <algorithm>

#include "core/api/api_client.h"
#include "core/navigation/navigator.h"
#include "features/auth/screens/login_screen.h"
#include "features/reports/widgets/date_range_dialog.h"
#include "features/reports/widgets/party_select_dialog.h"
#include "features/sales/screens/sale_form_screen.h"
#include "features/sales/screens/sale_pos_screen.h"
#include "features/sales/widgets/held_bills_dialog.h"
#include "app/features/form_test_support.h"
#include "main/route_table.h"
#include "main/start_up.h"
#include "support/await_task.h"
#include "support/server_fixture.h"

#include <engine/app_entry.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

using namespace formtests;

namespace {

// Each row opens one dialog over its screen in a fresh navigator, then sends a request that the
// fake server refuses, and checks what is left. openDialog() turns the row's name into a screen
// and the call that opens the dialog, while statusOf() turns the refused request into a status
// code. Weak pointers show whether the screen and dialog were destroyed, and the kept tasks show
// whether each report dialog's caller got its answer. The fixture and store are shared by all
// rows, so each row clears and refills them before signing in.
class NoHost : public engine::AppHost {
public:
    // The host keeps ownership of the view, so the pointer holds only as long as the host does.
    QWidget* view() override { return &_view; }
    void setRootWidget(QWidget*) override {}
    int argumentCount() const override { return 0; }
    const char* argument(int) const override { return ""; }

private:
    QWidget _view;
};

// The path is taken by value so that the coroutine's frame holds its own copy across the
// suspension; a reference to the caller's temporary would dangle.
QCoro::Task<int> statusOf(QString path) {
    try {
        co_await ApiClient::instance().get(path);
        co_return 200;
    } catch (const ApiException& e) {
        co_return e.statusCode;
    }
}

Product rice() {
    Product p;
    p.id = 501;
    p.uuid = "p-rice";
    p.salePrice = 40;
    p.unitId = 1;
    p.translations = jsonio::Translations{{"en", "Rice"}};
    return p;
}

} // namespace

class TestSessionExpiry : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::ServerFixture> _world;
    // openDialog() returns while these choosers are still waiting, so their tasks are kept here
    // for the test to ask later whether they finished.
    std::vector<QCoro::Task<std::optional<Customer>>> _parties;
    std::vector<QCoro::Task<std::optional<std::pair<QDate, QDate>>>> _ranges;
    std::vector<QCoro::Task<std::optional<int>>> _choices;

    // Pushes the screen that asks and opens the dialog of that name over it; gives the screen.
    QWidget* openDialog(navigation::Navigator* nav, const QString& dialog) {
        if (dialog.startsWith("Counter")) {
            auto* counter = new SalePosScreen;
            nav->push(counter, "/shop/billing");
            // Both counter dialogs get this line; editItem(0) needs it, as index 0 is the first
            // line.
            counter->addProduct(rice());
            if (dialog == "Counter Edit Item") counter->editItem(0);
            else counter->selectCustomer();
            return counter;
        }
        if (dialog.startsWith("Report")) {
            // A bare widget is enough here, since the choosers take only a parent to open over.
            auto* report = new QWidget;
            nav->push(report, "/shop/report/summary");
            if (dialog == "Report Customer") _parties.push_back(CustomerSelectDialog::choose(report));
            else if (dialog == "Report Dates") _ranges.push_back(reports::DateRangeDialog::pick(report));
            else _choices.push_back(reports::ListChoiceDialog::choose(report, "Select Branch", {"Main Road"}));
            return report;
        }
        auto* form = new SaleFormScreen;
        nav->push(form, "/shop/sales/add");
        // A timeout does not fail here; the row goes on after 5 seconds with the form as it is.
        [[maybe_unused]] const bool shown = QTest::qWaitFor([form] { return form->bodyMessage().isEmpty(); }, 5000);
        if (dialog == "Add Item") {
            form->openAddItem();
        } else if (dialog == "Held Sales") {
            HeldBill held;
            held.formShape = true;
            held.items.append(HeldLine{});
            // Put in the store before the list is opened, so that it has an entry to show.
            HeldBills::append(HeldBillKind::sales(), held);
            form->showHoldList();
        } else if (dialog == "Date") {
            QTest::keyClick(form->dateField(), Qt::Key_Return);
        } else {
            // The lookup is dereferenced unchecked, so the test must have stored c-meena first.
            // The three remaining dialogs all start from this customer and one line.
            form->chooseCustomer(CustomerKind::toModel(*CustomerKind::findByUuid("c-meena")));
            DocumentItemUI line = lineOfProduct(rice());
            form->addLine(line);
            if (dialog == "Edit Item") form->openEditItem(0);
            else if (dialog == "Unsaved Sale") form->onBackAction();
            else form->save(); // "Payment Details"
        }
        return form;
    }

private slots:
    void initTestCase() {
        _world = std::make_unique<testsupport::ServerFixture>();
        testsupport::awaitTask(ObjectBoxStore::init());
    }
    void cleanupTestCase() { _world.reset(); }

    void dialogOpenWhenTheSessionEnds_data() {
        QTest::addColumn<QString>("dialog");
        // These strings must match those openDialog() compares: an unknown name falls through to
        // the last branch of its group, such as save() for a form.
        for (const char* name : {"Add Item", "Edit Item", "Payment Details", "Unsaved Sale", "Held Sales", "Date",
                                 "Counter Edit Item", "Counter Customer", "Report Customer", "Report Dates",
                                 "Report Choice"})
            QTest::newRow(name) << QString(name);
    }
    void dialogOpenWhenTheSessionEnds() {
        QFETCH(QString, dialog);
        state::Preferences::clear();
        QVERIFY(testsupport::awaitTask(ObjectBoxStore::clearAndReinit()));
        storeCustomer("c-meena", "Meena Stores", 11);
        storeBranch("b-one", "Main Road", 1);
        storeHead("h-cash", "Cash", 3);
        FormWorld::signIn("staff", {"sales.manage"}, 1);
        // The stored token is one the server no longer knows.
        _world->plugins.secureStorage().values().insert("token", "revoked-token");

        auto nav = std::make_unique<navigation::Navigator>(appmain::routeTable());
        nav->resize(1280, 720);
        nav->push(new QWidget, "/dashboard");
        nav->show();
        // The key gets a plain pointer; the navigator stays owned by this test.
        navigation::rootNavigatorKey().attach(nav.get());
        NoHost host;
        // Done before the request goes out, because the test itself never pushes the login page.
        appmain::programSteps(&host).handNavigatorKey();

        QPointer<QWidget> screen = openDialog(nav.get(), dialog);
        QPointer<QWidget> modal;
        // Polled, as a dialog may need some turns of the event loop to appear; the last value
        // found stays in modal.
        QVERIFY(QTest::qWaitFor([&] { return (modal = QApplication::activeModalWidget()) != nullptr; }, 5000));
        bool overTheScreen = false; // the dialog belongs to the screen that asked
        for (QWidget* up = modal->parentWidget(); up; up = up->parentWidget()) overTheScreen |= up == screen;
        QVERIFY(overTheScreen);
        // The 401 arrives while the dialog is open.
        QCoro::Task<int> expiring = statusOf("/me");

        // Comparing the whole list proves that "/dashboard" and the asking screen are both gone.
        QTRY_COMPARE(nav->routeNames(), QStringList{"/login"});
        auto* login = qobject_cast<LoginScreen*>(nav->currentPage());
        QVERIFY(login);
        QVERIFY(login->errorBanner()->isVisibleTo(login));
        QCOMPARE(login->errorBanner()->text(), QStringLiteral("Your session has expired. Please sign in again."));
        // Both pointers turn null only on destruction, so a dialog merely hidden would fail here.
        QTRY_VERIFY(!modal);
        QTRY_VERIFY(!screen);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(testsupport::awaitTask(std::move(expiring)), 401);

        // The closed dialog's answer reaches its caller from the event loop: a busy machine may
        // not have turned it yet.
        const auto answered = [](const auto& tasks) {
            // An empty vector counts as answered: "Report Dates" fills only _ranges, and the other
            // two pass at once.
            return std::all_of(tasks.begin(), tasks.end(), [](const auto& t) { return t.isReady(); });
        };
        QTRY_VERIFY(answered(_parties) && answered(_ranges) && answered(_choices));
        // The navigator goes first, so none of its pages is left when the tasks and the shared
        // state are cleared.
        nav.reset();
        _parties.clear();
        _ranges.clear();
        _choices.clear();
        state::ProviderContainer::root().clear();
    }
};

QTEST_MAIN(TestSessionExpiry)
#include "tst_session_expiry.moc"
