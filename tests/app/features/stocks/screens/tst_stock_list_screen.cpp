// The stock list offscreen against the fake server: nothing is asked before the signed-in
// user is known, then the user's branch; the level labels and colours in English and
// Malayalam.
#include <QtTest>

#include "core/listkit/language_menu_button.h"
#include "core/navigation/navigator.h"
#include "app/core/auth/fake_auth.h"
#include "features/stocks/screens/stock_list_screen.h"
#include "features/stocks/stock_controller.h"
#include "features/stocks/stock_provider.h"
#include "features/stocks/widgets/stock_card.h"
#include "support/await_task.h"
#include "support/server_fixture.h"

using testsupport::awaitTask;

// One test checks the label and colour rules without a screen, the other follows a real screen
// from an unknown user to a loaded list.
class TestStockListScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ServerFixture> _world;

private slots:
    void init() { _world = std::make_unique<testsupport::ServerFixture>(); }
    // The container is cleared while the server still exists, so controllers held by providers do
    // not outlive it.
    void cleanup() {
        state::ProviderContainer::root().clear();
        _world.reset();
    }

    // The rows stand on the limits: zero and below is "Out", 4.99 is still "Low", and 5 is already
    // "Available". The colour depends on the level alone. A language without labels of its own,
    // here "kn", falls back to English.
    void levelsAndLabels_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        // The expected colours come from the theme's own tones, so a changed shade does not break
        // the test, but a wrong tone does.
        const ThemeData& light = AppTheme::lightTheme();
        const QColor red = light.toneInk(ThemeData::Tone::red), orange = light.toneInk(ThemeData::Tone::orange),
                     green = light.toneInk(ThemeData::Tone::green);
        QTest::newRow("0") << 0.0 << "en" << "Out" << red;
        QTest::newRow("-2") << -2.0 << "en" << "Out" << red;
        QTest::newRow("4.99") << 4.99 << "en" << "Low" << orange;
        QTest::newRow("5") << 5.0 << "en" << "Available" << green;
        QTest::newRow("0 ml") << 0.0 << "ml" << "സ്റ്റോക്ക് ഇല്ല" << red;
        QTest::newRow("3 ml") << 3.0 << "ml" << "കുറവ്" << orange;
        QTest::newRow("9 ml") << 9.0 << "ml" << "ലഭ്യമാണ്" << green;
        QTest::newRow("9 kn") << 9.0 << "kn" << "Available" << green;
    }
    void levelsAndLabels() {
        QFETCH(double, quantity);
        QFETCH(QString, code);
        QTEST(StockItemDelegate::_getStockLabel(quantity, code), "label");
        QTEST(StockItemDelegate::levelColor(quantity, AppTheme::lightTheme()), "color");
    }

    void asksForTheUsersBranchOnceTheUserIsKnown() {
        _world->signInAs("staff@demo.test");
        AuthState restoring = AuthState::start();
        // The controller must be installed before the screen is built, so that the screen finds
        // the unfinished sign-in and not another state.
        auto auth = FakeAuthController::install(state::ProviderContainer::root(), restoring);
        navigation::Navigator nav({});
        nav.resize(1280, 720);
        nav.show();
        auto* screen = new StockListScreen;
        nav.push(screen, "/shop/stocks");
        // Gives queued work a chance to run. Without it, a request sent too early could be missed
        // by the check below.
        QCoreApplication::processEvents();
        QVERIFY(screen->isShowingSpinner());
        QVERIFY(_world->server.requestsTo("GET", "/stocks").isEmpty());

        AuthState signedIn = FakeAuthController::signedIn("staff", {"reports.stock"});
        // The branch is set before the state is published, so the screen sees the user and the
        // branch together.
        signedIn.user->branchId = 2;
        auth->set(signedIn);
        QTRY_COMPARE_WITH_TIMEOUT(screen->binding().count(), 6, 5000);
        const auto requests = _world->server.requestsTo("GET", "/stocks");
        // Exactly one request: the change of user must not start a first load without a branch and
        // then a second one with it.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().query.queryItemValue("branch_id"), QString("2"));
        QCOMPARE(screen->binding().model()->rowCount(), 6); // one page: no spinner cell
    }
};

QTEST_MAIN(TestStockListScreen)
#include "tst_stock_list_screen.moc"
