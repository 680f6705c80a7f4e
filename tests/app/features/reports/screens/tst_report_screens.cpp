// The report screens offscreen against the fake server: the role rule of the branch, the
// refusal of a party, a branch or an account head the server does not know, paging as the
// rows scroll, clearing, the profit card, the pickers opening unfiltered, and PDF failures
// shown without leaving.
#include <QtTest>
#include <QToolButton>

#include "support/accessibility_events.h"

#include "app/core/auth/fake_auth.h"
#include "app/features/form_test_support.h"
#include "core/listkit/item_view.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/object_box_store.h"
#include "core/widgets/snack_bar.h"
#include "features/customers/customer_provider.h"
#include "features/reports/screens/report_screens.h"
#include "features/reports/widgets/date_range_dialog.h"
#include "support/await_task.h"
#include "support/fake_report_routes.h"
#include "support/server_fixture.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include "core/theme/app_theme.h"

using testsupport::Json;

namespace {

// Whether the label, as drawn, has text clearly greener than red and blue.
bool drawnGreen(QWidget* w) {
    // The widget is rendered into an image of its own, so what is tested is the colour as painted
    // with the style sheet in force, not a palette entry.
    const QImage image = w->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The margin of 40 on both sides keeps out greys and whites, whose channels are nearly
            // equal: (60, 160, 60) passes, (200, 210, 200) does not. One such pixel is enough.
            if (c.green() > c.red() + 40 && c.green() > c.blue() + 40) return true;
        }
    return false;
}

// A press as the window system hands it on, at `time` (ms): pressed, and let go 40 ms later.
void clickAsTheWindowSystem(QWidget* w, ulong time) {
    // The events enter at the native window, so the widget must sit in a window that has been
    // shown; before that windowHandle() is null. The caller waits for the window to be exposed
    // first.
    QWindow* window = w->window()->windowHandle();
    const QPoint global = w->mapToGlobal(w->rect().center());
    const QPointF local = window->mapFromGlobal(QPointF(global));
    // The first button argument is the state after the event, left held here and none at the
    // release, and the second is the button that changed. The time stamp goes along because Qt
    // joins two presses into a double click by their stamps.
    qt_handleMouseEvent(window, local, QPointF(global), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, int(time));
    qt_handleMouseEvent(window, local, QPointF(global), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, int(time + 40));
    // Whatever the click has posted runs before the helper returns, so a second call meets the
    // state the first one left.
    QCoreApplication::processEvents();
}

// Presses of Export PDF do nothing for a moment after a saving (the rest of a double press):
// as if that moment had passed.
void letThePressGuardPass(QWidget* screen) {
    // The guards are found by object name at any depth below the screen. One that is not running
    // is skipped, so calling this without a press before it does no harm.
    for (QTimer* guard : screen->findChildren<QTimer*>("pressGuard")) {
        if (!guard->isActive()) continue;
        // A QTimer handed a timer event with its own id fires at once, so the test need not wait
        // in real time. The id is valid only while the timer is active, hence the check above.
        QTimerEvent elapsed(guard->timerId());
        QCoreApplication::sendEvent(guard, &elapsed);
    }
}

// Without a bar the answer is a null string, so a comparison with an expected message fails
// instead of following a null pointer.
QString snack(QWidget* w) {
    QLabel* bar = widgets::currentSnackBar(w);
    return bar ? bar->text() : QString();
}

// One filter of a report screen: its button, how a record is chosen, and the id the
// controller filters by.
struct RecordFilter {
    // Stays null when no screen was matched, which the test checks before it uses the other
    // fields.
    reports::ReportScreen* screen = nullptr;
    QPushButton* button = nullptr;
    std::function<void(const QString& name, std::optional<qint64> id)> choose;
    // Read from the controller and not from the button, so a caption that changed without the
    // filter, or the other way round, is noticed.
    std::function<std::optional<qint64>()> chosen;
};

// A template because chooseBranchResult() and controller() are called on the concrete screen type.
// The lambdas keep the bare screen pointer, so the filter may be used only while that screen
// lives.
template <class Screen>
RecordFilter branchFilter(Screen* screen) {
    return {screen, screen->branchButton(),
            [screen](const QString& name, std::optional<qint64> id) {
                Branch branch;
                branch.name = name;
                // An empty id is passed on as it is; it marks a record the server does not know,
                // and the name is set all the same.
                branch.id = id;
                screen->chooseBranchResult(branch);
            },
            [screen] { return screen->controller()->filters().branchId; }};
}

// Does for the account head what branchFilter() does for the branch. It takes a LedgerScreen
// directly, so both filters can be driven by the same test steps.
RecordFilter headFilter(LedgerScreen* screen) {
    return {screen, screen->headButton(),
            [screen](const QString& name, std::optional<qint64> id) {
                AccountHead head;
                head.name = name;
                head.id = id;
                screen->chooseHead(head);
            },
            [screen] { return screen->controller()->filters().accountHeadId; }};
}

} // namespace

// Drives whole screens inside a real navigator. QtTest runs init() and cleanup() round each test
// row, so every row has its own fake server and sign-in. A test calls open() for its screen, works
// its buttons or its choose functions, and then compares what is shown with the GET requests the
// server recorded.
class TestReportScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;
    // Holds the window the pushed screens are shown in; cleanup() takes it down before anything
    // the screens use.
    std::unique_ptr<navigation::Navigator> _nav;
    std::shared_ptr<FakeAuthController> _auth;

    // Counts GET requests alone, in the order they came, so first() is the opening load and last()
    // the latest one.
    QList<testsupport::FakeRequest> requests(const char* path) {
        return _world->server.requestsTo("GET", QString::fromLatin1(path));
    }

    // The user is installed before the screen is constructed, so the screen meets its role and
    // branch from the start and no load can go out under another rule. The default width gives a
    // wide layout; a test that needs a narrow one passes its own.
    template <class Screen>
    Screen* open(const QString& role, std::optional<qint64> branch, int width = 1280) {
        AuthState s = FakeAuthController::signedIn(role, {"reports.sales", "reports.stock"});
        // The role and the branch are set apart, so a branch role can be tried without any branch,
        // as staffWithoutABranchGetNothing() does.
        s.user->branchId = branch;
        _auth = FakeAuthController::install(state::ProviderContainer::root(), s);
        // No routes are needed, as the screen is pushed as a finished widget and the path is just
        // a label for it.
        _nav = std::make_unique<navigation::Navigator>(std::vector<navigation::RouteDefinition>{});
        _nav->resize(width, 720);
        _nav->show();
        auto* screen = new Screen;
        _nav->push(screen, "/shop/report");
        return screen;
    }

private slots:
    // The server and the sign-in must stand before a test opens a screen, since screens may load
    // as soon as they are shown.
    void init() {
        _world = std::make_unique<testsupport::ServerFixture>();
        _world->signInAs("admin@demo.test");
        // The rows go straight into the list the server answers from. There are 25 sales of 10
        // each, 250 in all, and the branches alternate: 13 on branch 1 and 12 on branch 2. With
        // pages of ten that makes 10, 10 and 5 rows.
        Json& sales = testsupport::reportDocuments(_world->server, QStringLiteral("sales"));
        for (int i = 0; i < 25; ++i)
            sales.push_back(Json{{"id", 100 + i}, {"invoice_no", "INV-" + std::to_string(100 + i)},
                                 {"sale_date", "2024-03-05"}, {"branch_id", 1 + i % 2}, {"grand_total", 10}});
    }
    // Taken down from the user inwards: the navigator with its screens first, then the providers
    // they watch, then the store, and the server last. Another order would leave a living screen
    // or provider holding something already gone.
    void cleanup() {
        _nav.reset();
        state::ProviderContainer::root().clear();
        // Only the picker tests open the store, so it is closed just when it is open.
        if (ObjectBoxStore::isOpen()) ObjectBoxStore::close();
        _world.reset();
    }

    // The load on opening, the choice of dates and the clearing make one request each, and the
    // branch has to be in the one after clearing too.
    void staffSeeTheirBranchOnly() {
        auto* screen = open<SalesReportScreen>("staff", 2);
        QTRY_COMPARE(screen->bodyPage(), QString("content"));
        QVERIFY(screen->branchButton()->isHidden());
        // Exactly one request by the time the content shows, so no earlier one went out without
        // the branch.
        QCOMPARE(requests("/reports/sales").size(), 1);
        QCOMPARE(requests("/reports/sales").first().query.toString(), QString("page=1&branch_id=2"));
        screen->chooseDates(QDate(2024, 3, 5), QDate(2024, 4, 9));
        // The button shows day and month without leading zeros and without the year: 5 March to 9
        // April reads "5/3 - 9/4".
        QCOMPARE(screen->dateButton()->accessibleName(), QString("5/3 - 9/4"));
        screen->clearButton()->click();
        QCOMPARE(screen->dateButton()->accessibleName(), QString("Date"));
        // Waited for, because the requests reach the server after the clicks return. Three are the
        // opening, the dates and the clearing.
        QTRY_COMPARE(requests("/reports/sales").size(), 3);
        QCOMPARE(requests("/reports/sales").last().query.toString(), QString("page=1&branch_id=2"));
    }

    void staffWithoutABranchGetNothing() {
        const testsupport::AccessibilityEvents events;
        auto* screen = open<DayBookScreen>("branch_admin", std::nullopt);
        QTRY_COMPARE(screen->messageText(), QString("Branch not available"));
        // One more turn of the event loop lets a late request or a second announcement arrive, so
        // that the two checks below could catch it.
        QCoreApplication::processEvents();
        QVERIFY(requests("/reports/day-book").isEmpty());
        // Spoken as it shows, once, drawn again as the user is known.
        QCOMPARE(events.alerts(), QStringList{"Branch not available"});
    }

    // A shop administrator is not bound to a branch: the button is offered, and until a branch is
    // chosen the query carries the page alone.
    void shopAdminsChooseTheBranch() {
        auto* screen = open<PurchaseReportScreen>("shop_admin", std::nullopt);
        QTRY_COMPARE(screen->bodyPage(), QString("content"));
        QVERIFY(!screen->branchButton()->isHidden());
        QCOMPARE(screen->branchButton()->accessibleName(), QString("Select Branch"));
        QCOMPARE(requests("/reports/purchase").first().query.toString(), QString("page=1"));
        QCOMPARE(screen->emptyText(), QString("No purchase found"));
        QVERIFY(screen->showsEmptyText());
        // With no rows there is nothing to export, so the button stays away although the load
        // itself succeeded.
        QVERIFY(screen->pdfButton()->isHidden());
        screen->branchButton()->click(); // no branches stored
        QCOMPARE(snack(screen), QString("Branches not loaded"));
    }

    // The refusal is tried with nothing chosen before, so the button must keep its placeholder and
    // the controller an empty customer. The second choice, with an id, shows that the refusal did
    // not block the filter.
    void refusesAPartyTheServerDoesNotKnow() {
        auto* screen = open<SalesReportScreen>("shop_admin", std::nullopt);
        QTRY_COMPARE(screen->bodyPage(), QString("content"));
        screen->choosePartyResult("New Customer", std::nullopt);
        QCOMPARE(snack(screen), QString("Customer not synced yet"));
        QCOMPARE(screen->partyButton()->accessibleName(), QString("Select Customer"));
        QVERIFY(!screen->controller()->filters().customerId);
        screen->choosePartyResult("Meena", 4);
        QCOMPARE(screen->partyButton()->accessibleName(), QString("Meena"));
        QTRY_COMPARE(requests("/reports/sales").last().query.toString(), QString("page=1&customer_id=4"));
    }

    // A branch or an account head made here and not yet synchronised has no server id: it
    // cannot filter a report, so it is refused and the filter chosen before stays, on the
    // button, in the controller and in what is asked.
    void refusesABranchOrHeadTheServerDoesNotKnow_data() {
        // The screen and the filter are separate columns because the ledger has two filters and
        // appears twice.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        const QString branch = QStringLiteral("Branch not synced yet");
        QTest::newRow("sales") << "sales" << "branch" << "/reports/sales" << branch;
        QTest::newRow("purchase") << "purchase" << "branch" << "/reports/purchase" << branch;
        QTest::newRow("profit") << "profit" << "branch" << "/reports/profit" << branch;
        QTest::newRow("day book") << "daybook" << "branch" << "/reports/day-book" << branch;
        QTest::newRow("ledger branch") << "ledger" << "branch" << "/reports/ledger" << branch;
        QTest::newRow("ledger head") << "ledger" << "head" << "/reports/ledger"
                                     << QStringLiteral("Account head not synced yet");
    }
    void refusesABranchOrHeadTheServerDoesNotKnow() {
        QFETCH(QString, screen);
        QFETCH(QString, filter);
        QFETCH(QString, path);
        // Starts empty and is filled by the one branch below that matches the row. open() is
        // called there and nowhere else, so each row builds a single screen.
        RecordFilter f;
        if (screen == "sales") f = branchFilter(open<SalesReportScreen>("shop_admin", std::nullopt));
        if (screen == "purchase") f = branchFilter(open<PurchaseReportScreen>("shop_admin", std::nullopt));
        if (screen == "profit") f = branchFilter(open<ProfitReportScreen>("shop_admin", std::nullopt));
        if (screen == "daybook") f = branchFilter(open<DayBookScreen>("shop_admin", std::nullopt));
        if (screen == "ledger") {
            auto* ledger = open<LedgerScreen>("shop_admin", std::nullopt);
            f = filter == "head" ? headFilter(ledger) : branchFilter(ledger);
        }
        // A misspelt screen name in the table would match nothing; this stops the row before the
        // null pointer is used.
        QVERIFY(f.screen);
        QTRY_COMPARE(f.screen->bodyPage(), QString("content"));
        const bool head = filter == "head";
        const QString synced = head ? "Cash" : "Main Branch";
        // Looked for inside the query and not compared with the whole of it, as the reports differ
        // in the rest: sales also sends a page, the ledger does not.
        const QString key = head ? "account_head_id=2" : "branch_id=2";
        // Kept in a local, since the pointers from constData() below are valid only as long as
        // this array lives.
        const QByteArray route = path.toLatin1();

        f.choose(synced, 2);
        QCOMPARE(f.button->accessibleName(), synced);
        QCOMPARE(f.chosen(), std::optional<qint64>(2));
        // The ledger asks nothing before its first choice, so the list may still be empty; the
        // first half of the condition keeps last() from being called on it.
        QTRY_VERIFY(!requests(route.constData()).isEmpty() &&
                    requests(route.constData()).last().query.toString().contains(key));
        // The count is taken after the request for the known record has arrived. Taken sooner,
        // that request could be mistaken below for one caused by the refused choice.
        const qsizetype asked = requests(route.constData()).size();

        f.choose(head ? "Petty Local" : "West Local", std::nullopt);
        QTEST(snack(f.screen), "message");
        QCOMPARE(f.button->accessibleName(), synced);
        QCOMPARE(f.chosen(), std::optional<qint64>(2));
        // Gives a request started by the refused choice a turn of the event loop to show itself
        // before the count is compared.
        QCoreApplication::processEvents();
        QCOMPARE(requests(route.constData()).size(), asked);
    }

    // Works through the 25 sales in three pages, with the scroll bar as the only trigger after the
    // first.
    void pagesAsTheRowsScroll() {
        auto* screen = open<SalesReportScreen>("shop_admin", std::nullopt, 480);
        QTRY_COMPARE(screen->rowsModel()->rows().size(), 10);
        QCOMPARE(screen->rowsModel()->rowCount(), 11); // the spinner row
        // The totals cover the whole report and not the loaded page: 25 sales of 10 give 250.0,
        // while the ten rows present would add up to 100.
        QCOMPARE(screen->totalsCard()->texts().first(), QString("Sales: 250.0"));
        QCOMPARE(requests("/reports/sales").size(), 1);
        QScrollBar* bar = screen->rowsView()->verticalScrollBar();
        // The range stays zero until the view has laid out its rows; setting the bar to its
        // maximum before that would not move it, and no page would be asked for.
        QTRY_VERIFY(bar->maximum() > 0);
        const int firstRange = bar->maximum();
        bar->setValue(bar->maximum());
        QTRY_COMPARE(screen->rowsModel()->rows().size(), 20);
        QCOMPARE(requests("/reports/sales").last().query.toString(), QString("page=2"));
        // Scrolled again to the bottom once the view's range holds the new rows, as a user
        // would: the view lays them out at a later turn of the event loop.
        QTRY_VERIFY(bar->maximum() > firstRange);
        bar->setValue(bar->maximum());
        QTRY_COMPARE(screen->rowsModel()->rows().size(), 25);
        // With the last page in, the spinner row is gone and the model's count equals the rows: 10
        // + 10 + 5 = 25.
        QCOMPARE(screen->rowsModel()->rowCount(), 25);
        QVERIFY(!screen->pdfButton()->isHidden());
    }

    // "Export PDF" saves the report as documents are saved and says where; a failure stays on
    // the screen.
    void pdfIsSavedAndFailuresStayOnTheScreen() {
        // The same screen is used for a failed and then a successful saving, which shows that a
        // failure leaves the export usable.
        auto* screen = open<SalesReportScreen>("shop_admin", std::nullopt);
        // The button appears once rows have loaded, so this wait also stands for the end of the
        // first load.
        QTRY_VERIFY(!screen->pdfButton()->isHidden());
        auto& printing = *_world->plugins.fakes().printing;
        printing.failSave = true;
        screen->pdfButton()->click();
        QTRY_VERIFY(snack(screen).contains("The PDF could not be saved"));
        QCOMPARE(_nav->currentPage(), screen);
        printing.failSave = false;
        // Without this the second click could be swallowed as the rest of a double press, and the
        // wait for a saved file would run out.
        letThePressGuardPass(screen);
        screen->pdfButton()->click();
        QTRY_COMPARE(printing.saved.size(), 1);
        QCOMPARE(printing.saved.first().name, QString("sales_report.pdf"));
        QVERIFY(printing.printed.isEmpty()); // no print dialog
        QTRY_COMPARE(snack(screen), "Saved as " + printing.savedFolder + "/sales_report.pdf");
    }

    // One double press on "Export PDF" writes one file. Each press saves at once, so the
    // second, made while the first one saved, is read after it; a later press saves again.
    void exportPdfDoublePressedWritesOneFile_data() {
        // The reports differ in their screens and file names; the presses and the counts are the
        // same for each row.
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("file");
        QTest::newRow("Day Book") << "day book" << "day_book.pdf";
        QTest::newRow("Ledger") << "ledger" << "ledger_report.pdf";
        QTest::newRow("Sales Report") << "sales" << "sales_report.pdf";
    }
    void exportPdfDoublePressedWritesOneFile() {
        QFETCH(QString, report);
        QFETCH(QString, file);
        testsupport::seedReportHistory(_world->server);
        // A staff user's own branch is the ledger's first choice: it loads at once.
        reports::ReportScreen* screen = nullptr;
        if (report == "day book") screen = open<DayBookScreen>("staff", 1);
        else if (report == "ledger") screen = open<LedgerScreen>("staff", 1);
        else screen = open<SalesReportScreen>("staff", 1);
        // The clicks are delivered through the native window, which must be on screen before it
        // can take them.
        QVERIFY(QTest::qWaitForWindowExposed(_nav.get()));
        QTRY_VERIFY(!screen->pdfButton()->isHidden());
        auto& printing = *_world->plugins.fakes().printing;
        // Static, so the clock runs on from row to row: the first presses at 110000, the second
        // row at 120000. The last press of a row, at 112000, is thus 8 seconds before the next one
        // and cannot pair with it as a double click.
        static ulong time = 100000;
        time += 10000;
        clickAsTheWindowSystem(screen->pdfButton(), time);
        // Comes 120 ms after the first by its stamp, close enough to count as the second half of a
        // double click.
        clickAsTheWindowSystem(screen->pdfButton(), time + 120);
        QTRY_COMPARE(snack(screen), "Saved as " + printing.savedFolder + "/" + file);
        // Compared after the message has shown, when both presses have been handled: the second
        // one added no file.
        QCOMPARE(printing.saved.size(), 1);
        // The stamps passed to the clicks do not move real timers, so the guard has to be run out
        // by hand before the later press.
        letThePressGuardPass(screen);
        clickAsTheWindowSystem(screen->pdfButton(), time + 2000);
        // Not waited for, because the saving is done by the time the click helper returns.
        QCOMPARE(printing.saved.size(), 2);
    }

    void profitCard_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("profit");
        QTest::addColumn<QString>("message");
        // The minus sign stands after the currency sign. Net sales are missing from this answer,
        // so the card has to fill in a zero.
        QTest::newRow("loss") << QByteArray(R"({"status": true, "data": {"sales": {"total_sales": 1250.5},
            "profit": -300.5}})") << "₹-300.5" << "";
        // A whole number from the server still shows a decimal, 1250 as 1250.0, and an answer
        // without any sales figures is accepted.
        QTest::newRow("whole profit") << QByteArray(R"({"status": true, "data": {"profit": 1250}})") << "₹1250.0" << "";
        QTest::newRow("refused") << QByteArray(R"({"status": false})") << "" << "Failed to load report";
    }
    void profitCard() {
        QFETCH(QByteArray, answer);
        // The answer is captured by value, since the server keeps the handler beyond this
        // function's own scope. The route is set before the screen opens, as the screen loads on
        // its own.
        _world->server.addRoute("GET", "/reports/profit", [answer](const testsupport::FakeRequest&) {
            return testsupport::FakeResponse::json(jsonio::parse(answer));
        });
        // Starts listening before the screen exists, so the very first announcement is counted.
        const testsupport::AccessibilityEvents events;
        auto* screen = open<ProfitReportScreen>("super_admin", std::nullopt);
        QFETCH(QString, message);
        if (!message.isEmpty()) {
            QTRY_COMPARE(screen->messageText(), message);
            QCoreApplication::processEvents();
            QCOMPARE(events.alerts(), QStringList{message}); // spoken as it shows, once
            // Refreshed and refused again: said again, once.
            for (auto* b : screen->findChildren<QToolButton*>())
                if (b->accessibleName() == "Refresh") b->click();
            // The repeated request is waited for first, which proves that the second announcement
            // belongs to the refresh.
            QTRY_COMPARE(requests("/reports/profit").size(), 2);
            QTRY_COMPARE(events.alerts(), (QStringList{message, message}));
            QCoreApplication::processEvents();
            // After another turn of the event loop there are still two, so the second failure was
            // not spoken twice.
            QCOMPARE(events.alerts().size(), 2);
            return;
        }
        QTRY_COMPARE(screen->bodyPage(), QString("content"));
        QTEST(screen->profitLabel()->text(), "profit");
        QVERIFY(screen->branchButton()->isHidden()); // neither a shop administrator nor staff
        // The profit report has no pages, and this role has no branch rule, so nothing is left to
        // send.
        QCOMPARE(requests("/reports/profit").first().query.toString(), QString());
        // A figure that is absent shows as a plain 0, while one that was sent keeps its decimals.
        // The test tells the two rows apart by looking for 1250.5 in the answer.
        QCOMPARE(screen->figuresCard()->texts().value(0), QString(answer.contains("1250.5") ? "Sales: 1250.5" : "Sales: 0"));
        QCOMPARE(screen->figuresCard()->texts().value(2), QString("Net Sales: 0"));
        // Screen readers hear each figure with its caption.
        QCOMPARE(screen->profitLabel()->accessibleName(), "Profit " + screen->profitLabel()->text());
        const QList<QLabel*> figures = screen->figuresCard()->findChildren<QLabel*>(QStringLiteral("TotalValue"));
        QVERIFY(!figures.isEmpty());
        QCOMPARE(figures.first()->accessibleName(), QString(answer.contains("1250.5") ? "Sales 1250.5" : "Sales 0"));
    }

    // Under the program's style sheet, as on screen, the ledger's first opening balance (0.00)
    // is drawn green.
    void ledgerOpeningIsGreenFromTheStart() {
        // Applied before the screen is opened, so the label is styled from its first painting.
        AppTheme::apply(AppTheme::lightTheme());
        auto* screen = open<LedgerScreen>("shop_admin", std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(_nav.get()));
        QTRY_COMPARE(screen->bodyPage(), QString("content"));
        // The result is kept and checked later: QVERIFY returns from the function when it fails,
        // and the style sheet would then stay on the application for the tests that follow.
        const bool green = drawnGreen(screen->openingLabel());
        qApp->setStyleSheet(QString());
        QVERIFY(green);
        QCOMPARE(screen->openingLabel()->accessibleName(), QString("Opening Balance ₹ 0.00"));
    }

    // The summary opens with zero totals and sends nothing until something has been chosen; here
    // the dates are the first choice.
    void summaryWaitsForAFilter() {
        auto* screen = open<SummaryScreen>("shop_admin", std::nullopt);
        QTRY_COMPARE(screen->bodyPage(), QString("content"));
        QCOMPARE(screen->totalsCard()->texts().value(3), QString("Closing: ₹ 0.00"));
        screen->partyButton()->click();
        // The kind of party has to be known before a party can be picked, so the button answers
        // with a message and opens no picker.
        QCOMPARE(snack(screen), QString("Select type first"));
        QVERIFY(requests("/reports/summary").isEmpty());
        screen->chooseDates(QDate(2024, 5, 1), QDate(2024, 5, 31));
        QTRY_COMPARE(requests("/reports/summary").size(), 1);
        // Decoded before comparing, because the full date texts hold spaces. The account type is
        // sent even while none is chosen.
        QCOMPARE(requests("/reports/summary").first().query.toString(QUrl::FullyDecoded),
                 QString("from_date=2024-05-01 00:00:00.000&to_date=2024-05-31 00:00:00.000&account_type="));
        screen->chooseType("supplier");
        // The type decides which party is asked for: with "supplier" the button's text turns from
        // customers to suppliers.
        QCOMPARE(screen->partyButton()->accessibleName(), QString("Select Supplier"));
        QCOMPARE(screen->typeButton()->accessibleName(), QString("SUPPLIER"));
    }

    // The picker's search is its own: it opens with an empty field and the whole list, and
    // what is typed in it narrows neither the shared customer list nor the next picker.
    void pickerSearchIsItsOwn() {
        // The store must be open before customers can be put in it; cleanup() closes it again.
        testsupport::awaitTask(ObjectBoxStore::init());
        formtests::storeCustomer("c-ram", "Ram Stores", 21, "9845021", 21);
        formtests::storeCustomer("c-sita", "Sita Traders", 22, "9845022", 22);
        auto* screen = open<ReceiptReportScreen>("shop_admin", std::nullopt);
        // Watched here as well, so the shared list can be read after each picker has closed.
        auto customers = state::ProviderContainer::root().watch(customerProvider, screen);
        QStringList seen;
        // Notes two texts for each opening: the search text with the row count as found, then the
        // count after typing. A search left over from before would show up as "ram1" instead of
        // "2".
        const auto searchThenClose = [&seen] {
            auto* dialog = qobject_cast<reports::PartySelectDialog*>(QApplication::activeModalWidget());
            // With no picker open nothing is noted, and the wait on the list below fails instead
            // of the test following a null pointer.
            if (!dialog) return;
            seen << dialog->searchField()->text() + QString::number(dialog->list()->model()->rowCount());
            QTest::keyClicks(dialog->searchField(), "ram");
            seen << QString::number(dialog->list()->model()->rowCount());
            dialog->close();
        };
        for (int opened = 0; opened < 2; ++opened) {
            // Scheduled before the click, so it runs even if the click does not return until the
            // picker is closed.
            QTimer::singleShot(200, screen, searchThenClose);
            screen->partyButton()->click();
            // Two notes are added per opening, so 2 are expected after the first and 4 after the
            // second.
            QTRY_COMPARE(seen.size(), 2 * (opened + 1));
            QTRY_VERIFY(!QApplication::activeModalWidget());
            // The shared list still holds both customers although the picker had been narrowed to
            // one.
            QCOMPARE(customers->state().value().items.size(), 2);
        }
        QCOMPARE(seen, QStringList({"2", "1", "2", "1"})); // an empty field and both, then Ram alone
        QCOMPARE(screen->partyButton()->accessibleName(), QString("Select Customer"));
    }

    // Blanks round the picker's search are ignored: " ram " finds Ram Stores as "ram" does,
    // and Down and Enter choose it.
    void pickerSearchIgnoresBlanksRoundIt_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("the name") << "ram";
        QTest::newRow("blanks round it") << " ram ";
    }
    void pickerSearchIgnoresBlanksRoundIt() {
        QFETCH(QString, typed);
        testsupport::awaitTask(ObjectBoxStore::init());
        // Emptied first, so that both rows of the table start from the same two customers and the
        // counts of 2 and 1 hold.
        QVERIFY(testsupport::awaitTask(ObjectBoxStore::clearAndReinit()));
        formtests::storeCustomer("c-ram", "Ram Stores", 21, "9845021", 21);
        formtests::storeCustomer("c-sita", "Sita Traders", 22, "9845022", 22);
        auto* screen = open<ReceiptReportScreen>("shop_admin", std::nullopt);
        // The choice runs as a task that ends when the picker does. It is kept and awaited at the
        // end, so the keys can be sent in between; its dialog is already there for the next line
        // to find.
        QCoro::Task<std::optional<Customer>> choosing = CustomerSelectDialog::choose(screen);
        auto* dialog = screen->findChild<reports::PartySelectDialog*>();
        QVERIFY(dialog);
        // The rows are waited for before typing, so the later count of 1 comes from the search and
        // not from a list still filling.
        QTRY_COMPARE(dialog->list()->model()->rowCount(), 2);
        QTest::keyClicks(dialog->searchField(), typed);
        QCOMPARE(dialog->messageText(), QString());
        QCOMPARE(dialog->list()->model()->rowCount(), 1);
        QTest::keyClick(dialog->searchField(), Qt::Key_Down);
        QTest::keyClick(dialog->list(), Qt::Key_Return);
        // Moved in because a task cannot be copied. It finishes with the chosen customer, or with
        // none if the picker was left without a choice.
        const std::optional<Customer> chosen = testsupport::awaitTask(std::move(choosing));
        QVERIFY(chosen);
        QCOMPARE(chosen->name, QString("Ram Stores"));
    }

    // From the search field the keyboard reaches the rows: Down, then Enter chooses.
    void pickerByKeyboard() {
        // The dialog is filled by hand here, without store or screen, so that nothing but its key
        // handling is tested.
        reports::PartySelectDialog dialog("Search customer...", "No customers found");
        dialog.showEntries({{"Meena Stores", "98"}, {"Arun Kumar", "97"}});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.searchField()->setFocus();
        // The first Down moves the focus into the list, on the first row. The second goes on to
        // row 1, so Enter must give 1; a first Down that also moved a row on would not.
        QTest::keyClick(dialog.searchField(), Qt::Key_Down);
        QVERIFY(dialog.list()->hasFocus());
        QTest::keyClick(dialog.list(), Qt::Key_Down);
        QTest::keyClick(dialog.list(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosenRow(), 1);
    }

    void datePickerReadsTypedDates() {
        // Typed dates are read day first: 5/3/2024 is 5 March, not 3 May.
        QCOMPARE(reports::DateRangeDialog::readDate("5/3/2024"), std::optional<QDate>(QDate(2024, 3, 5)));
        // A well-formed date can still be refused: this one lies before the accepted range, and
        // tomorrow, on the next line, after it.
        QVERIFY(!reports::DateRangeDialog::readDate("31/12/2019"));
        QVERIFY(!reports::DateRangeDialog::readDate(QDate::currentDate().addDays(1).toString("d/M/yyyy")));
        reports::DateRangeDialog dialog;
        const testsupport::AccessibilityEvents events;
        dialog.startField()->setText("9/4/2024");
        dialog.endField()->setText("5/3/2024");
        // The start of 9 April lies after the end of 5 March, so no range is given.
        QVERIFY(!dialog.range()); // out of order: said as it shows, and not again as one types on
        // Still before the start, so the fault stays the same and the list of announcements must
        // not grow.
        dialog.endField()->setText("1/3/2024");
        QCOMPARE(events.alerts(), QStringList{"The start date is after the end date"});
        // 10 April is after 9 April, so the range exists again and may be dereferenced.
        dialog.endField()->setText("10/4/2024");
        QCOMPARE(dialog.range()->second, QDate(2024, 4, 10));
        QCOMPARE(dialog.startField()->accessibleName(), QString("Start date"));
        QCOMPARE(dialog.endField()->accessibleName(), QString("End date"));
        QCOMPARE(reports::displayDate("2024-03-05 14:30:00"), QString("5/3/2024"));
        // The day is taken as written and not moved into the local time zone: 23:30 UTC on 31
        // December stays the 31st, even where it is already January.
        QCOMPARE(reports::displayDate("2024-12-31T23:30:00Z"), QString("31/12/2024"));
        // Text that is no date is handed back unchanged.
        QCOMPARE(reports::displayDate("yesterday"), QString("yesterday"));
    }

    // The calendar's month arrows and its grid of days, as a screen reader reads them.
    void datePickerPartsAreNamed() {
        reports::DateRangeDialog dialog;
        // These are the object names QCalendarWidget gives its own inner parts. They are not
        // public interface, so a Qt that names them otherwise fails at the lookup below, with the
        // missing name printed.
        const QList<std::tuple<const char*, QAccessible::Role, QString>> parts{
            {"qt_calendar_prevmonth", QAccessible::Button, "Previous month"},
            {"qt_calendar_nextmonth", QAccessible::Button, "Next month"},
            {"qt_calendar_calendarview", QAccessible::Table, "Calendar"}};
        for (const auto& [object, role, name] : parts) {
            auto* part = dialog.calendar()->findChild<QWidget*>(object);
            QVERIFY2(part, object);
            // The interface is owned by Qt's accessibility cache and is not to be deleted here.
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(part);
            QCOMPARE(read->role(), role);
            QCOMPARE(read->text(QAccessible::Name), name);
        }
    }
};

// The moc output is included after this line because the class with Q_OBJECT is declared in a
// source file, not in a header.
QTEST_MAIN(TestReportScreens)
#include "tst_report_screens.moc"
