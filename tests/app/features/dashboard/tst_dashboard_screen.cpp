/*
 * Runs the real dashboard and menu screens against a fake session and fake sync lists. Before each
 * test, init() swaps the factories in the shared SyncRegistry for ones that give these fakes, and
 * cleanup() puts the former ones back. A test sets the counts and installs its session in the root
 * provider container before it builds a screen, then changes either one and looks at what the
 * screen made of it. Counts travel from the lists through the pending total to the Sync card. The
 * last test also opens the real store, to follow a logout with its backup.
 */
#include "app/core/auth/fake_auth.h"
#include "app/core/data/gadget_kind.h"
#include "app/features/sync/fake_syncable_list.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/entities/entities.h"
#include "core/objectbox/object_box_store.h"
#include "core/widgets/spinner.h"
#include "core/state/provider.h"
#include "core/sync/sync_registry.h"
#include "features/dashboard/screens/dashboard_screen.h"
#include "features/dashboard/screens/menu_screen.h"
#include "features/dashboard/widgets/card_grid.h"
#include "features/dashboard/widgets/dashboard_card.h"
#include "main/route_table.h"
#include "core/theme/app_theme.h"
#include "core/widgets/text_label.h"
#include "support/contrast_audit.h"
#include "support/fake_secure_storage.h"
#include "support/test_environment.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLayout>
#include <QToolButton>
#include <QtTest>

namespace {

QStringList titlesOf(const QList<DashboardCard*>& cards) {
    QStringList t;
    for (auto* c : cards) t << c->title();
    return t;
}

}  // namespace

class TestDashboardScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _plugins;
    // Place i holds the fake for kSyncRunOrder[i], and _previous uses the same places. Tests reach
    // a kind's count through this index.
    std::vector<std::shared_ptr<FakeSyncableList>> _fakes;
    // The factories that were registered before init(), kept for cleanup(). An empty one means
    // that the kind had none.
    std::vector<SyncRegistry::Factory> _previous;

private slots:
    void init() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        _plugins = std::make_unique<testsupport::FakePluginRegistry>();
        // The container outlives a single test, so providers made by an earlier one are dropped
        // before the new fakes are registered.
        state::ProviderContainer::root().clear();
        for (SyncKind kind : kSyncRunOrder) {
            auto fake = std::make_shared<FakeSyncableList>(kind, nullptr);
            _fakes.push_back(fake);
            SyncRegistry::Factory previous;
            // The factory holds the fake by shared pointer and hands out the same object each
            // time, so a count set through _fakes is the one the screen reads. The last argument
            // receives the factory that was there before.
            SyncRegistry::instance().registerKind(kind, [fake] { return fake; }, &previous);
            _previous.push_back(previous);
        }
    }
    // Runs after a failed test as well, so one failure does not leave fake lists in the registry
    // for the next test. The container is cleared while the environment and plug-ins still exist.
    void cleanup() {
        for (std::size_t i = 0; i < kSyncKindCount; ++i) {
            // A kind without an earlier factory is taken out again, because registering the empty
            // function would leave an entry that cannot be called.
            if (_previous[i])
                SyncRegistry::instance().registerKind(kSyncRunOrder[i], _previous[i]);
            else
                SyncRegistry::instance().unregisterKind(kSyncRunOrder[i]);
        }
        _previous.clear();
        _fakes.clear();
        state::ProviderContainer::root().clear();
        _plugins.reset();
        _env.reset();
    }

    void cardsFollowTheSession() {
        AuthState loading = AuthState::start();
        auto auth = FakeAuthController::install(state::ProviderContainer::root(), loading);
        DashboardScreen screen;
        // While the session is still loading, the screen shows neither cards nor a refusal, only
        // that it waits.
        QVERIFY(screen.showsSpinner());

        // The same screen has to follow the new session. No event loop turns between the change
        // and the checks, so the update must happen within set() itself.
        auth->set(FakeAuthController::signedIn("staff", {"sales.manage"}, "Asha"));
        QVERIFY(!screen.showsSpinner());
        QCOMPARE(screen.welcomeText(), QString("Welcome, Asha"));
        QCOMPARE(titlesOf(screen.cards()), (QStringList{"Transactions", "Reports", "Sync"}));

        // The key is the same as before and only the role text is unknown. That alone takes away
        // every card, Sync included.
        auth->set(FakeAuthController::signedIn("cashier", {"sales.manage"}));
        QVERIFY(screen.showsNoPermissions());
        QVERIFY(screen.cards().isEmpty());
    }

    // The Sync card adds up the fourteen counts and follows them as lists load and recount.
    void syncCardShowsThePendingTotal() {
        // Two kinds far apart in the run order are pending, 15 and 6, so the expected 21 proves
        // that the card adds them up and does not show just one. They are set first because the
        // screen counts as it is built.
        _fakes[0]->unsynced = 15;
        _fakes[11]->unsynced = 6;
        FakeAuthController::install(state::ProviderContainer::root(), FakeAuthController::signedIn("shop_admin", {}));
        DashboardScreen screen;
        DashboardCard* sync = screen.syncCard();
        QVERIFY(sync);
        QCOMPARE(sync->value(), std::optional<int>(21));
        QCOMPARE(sync->statusText(), QString("21 pending"));
        QCOMPARE(sync->badgeText(), QString("21"));

        // Both counts drop, but only list 11 publishes. "All synced" therefore needs a recount of
        // the other list too, not just a new number for the one that spoke.
        _fakes[0]->unsynced = 0;
        _fakes[11]->unsynced = 0;
        _fakes[11]->publish();
        // The card is looked up again instead of using the earlier pointer, so the check does not
        // depend on the screen keeping the same card object.
        QCOMPARE(screen.syncCard()->statusText(), QString("All synced"));
        QCOMPARE(screen.syncCard()->badgeText(), QString());
    }

    // A count that met a damaged store makes no total: the card says the count failed, to the
    // eye and to a screen reader, with no badge, whatever the other kinds counted, until the
    // store counts again.
    void syncCardSaysWhenTheCountFailed_data() {
        QTest::addColumn<int>("othersPending");
        QTest::addColumn<QString>("counted");
        // The second row shows that a part of the total is not passed off as the whole: the 6
        // pending elsewhere stay hidden until the damaged kind counts again.
        QTest::newRow("nothing else pending") << 0 << "All synced";
        QTest::newRow("another kind pending") << 6 << "6 pending";
    }
    void syncCardSaysWhenTheCountFailed() {
        QFETCH(int, othersPending);
        QFETCH(QString, counted);
        _fakes[11]->unsynced = othersPending;
        // The kind's state is static and shared by the rows, so it is reset before the flag is
        // raised.
        GadgetKind::reset();
        GadgetKind::countMeetsDamage = true;
        // The real controller in the first slot (the gadgets travel as branches).
        auto damaged = std::make_shared<GadgetController>(std::make_shared<data::LocalRepository<GadgetKind>>(),
                                                          std::make_shared<GadgetSyncService>());
        // Takes the place of the fake for this kind. The factory it replaces is not asked for,
        // because init() has already saved the original one for cleanup().
        SyncRegistry::instance().registerKind(SyncKind::branches, [damaged] { return damaged; });
        FakeAuthController::install(state::ProviderContainer::root(), FakeAuthController::signedIn("shop_admin", {}));
        DashboardScreen screen;
        DashboardCard* sync = screen.syncCard();
        QVERIFY(sync);
        // One failed count leaves the whole total without a value, even with 6 pending in another
        // list.
        QCOMPARE(screen.pendingTotal(), std::nullopt);
        QCOMPARE(sync->statusText(), QString("Count failed"));
        QCOMPARE(sync->accessibleDescription(), QString("Count failed"));
        QCOMPARE(sync->badgeText(), QString());
        auto* status = sync->findChild<QLabel*>(QStringLiteral("DashboardCardStatus"));
        QCOMPARE(status->text(), QString("Count failed"));

        // With the flag down the gadgets count as none, so the total is othersPending alone: 0
        // gives "All synced" without a badge, 6 gives "6 pending" with the badge "6".
        GadgetKind::countMeetsDamage = false;
        QCoro::waitFor(damaged->refresh());
        QCOMPARE(screen.syncCard()->statusText(), counted);
        QCOMPARE(screen.syncCard()->badgeText(), othersPending ? QString::number(othersPending) : QString());
    }

    void gridAndCardLayoutFollowTheWindowWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("wideCards");
        // Two separate limits: from 600 the cards take their wide layout while the grid keeps two
        // columns, and from 900 the grid has four.
        QTest::newRow("599") << 599 << 2 << false;
        QTest::newRow("600") << 600 << 2 << true;
        QTest::newRow("899") << 899 << 2 << true;
        QTest::newRow("900") << 900 << 4 << true;
    }
    void gridAndCardLayoutFollowTheWindowWidth() {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(bool, wideCards);
        FakeAuthController::install(state::ProviderContainer::root(), FakeAuthController::signedIn("shop_admin", {}));
        DashboardScreen screen;
        screen.resize(width, 700);
        screen.show();
        QCOMPARE(screen.findChild<CardGrid*>()->columns(), columns);
        for (auto* card : screen.cards()) QCOMPARE(card->isDesktopLayout(), wideCards);
    }

    // The cards are white in both themes: each text on them, the status lines in every colour
    // and a text put on a card later, reads on white, wide and narrow.
    void cardTextsReadOnWhite_data() {
        QTest::addColumn<bool>("dark");
        // Optional because the fake list takes a count without a value as a failed one, which is
        // how the "Count failed" text gets onto the card.
        QTest::addColumn<std::optional<int>>("pending"); // none: the count failed
        QTest::addColumn<int>("width");
        // Gives 2 themes x 4 counts x 2 widths = 16 rows. The counts 0, 20, 21 and none bring out
        // the four looks of the status line, and 599 lies just under the limit for wide cards.
        for (const bool dark : {false, true})
            for (const std::optional<int> pending : {std::optional<int>(0), std::optional<int>(20), std::optional<int>(21),
                                                     std::optional<int>()})
                for (const int width : {1280, 599})
                    QTest::addRow("%s, %s, %d wide", dark ? "dark" : "light",
                                  pending ? qPrintable(QString::number(*pending) + " pending") : "count failed", width)
                        << dark << pending << width;
    }
    void cardTextsReadOnWhite() {
        QFETCH(bool, dark);
        QFETCH(std::optional<int>, pending);
        QFETCH(int, width);
        _fakes[0]->unsynced = pending;
        // The theme holds for the whole application, so it is applied before the screen is built
        // and the light one is put back for the tests that follow.
        AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        FakeAuthController::install(state::ProviderContainer::root(), FakeAuthController::signedIn("shop_admin", {}));
        DashboardScreen screen;
        screen.resize(width, 900);
        screen.show();
        // The audit looks at the screen as shown, so the window has to be exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.syncCard()->value(), std::optional<int>(pending));
        // Put into a card that is already on show, so it has to get its colours from the card and
        // not from a step taken while the card was built. show() makes it visible at once, before
        // the audit.
        auto* later = new widgets::TextLabel(QStringLiteral("Added later"));
        screen.cards().first()->findChild<QWidget*>(QStringLiteral("DashboardCardContent"))->layout()->addWidget(later);
        later->show();
        const testsupport::ContrastAudit audit = testsupport::contrastAudit(&screen);
        // Comes before the checks of the audit, because a failed one returns from the function at
        // once and would leave the dark theme on.
        AppTheme::apply(AppTheme::lightTheme());
        QVERIFY2(audit.faults.isEmpty(), qPrintable(audit.faults.join(QLatin1Char('\n'))));
        // Keeps the audit from passing because it found little to look at. With the shop admin's
        // six cards it must have met at least 2 x 6 + 1 = 13 texts: two on each card and the added
        // label.
        QVERIFY(audit.texts >= 2 * int(screen.cards().size()) + 1);
    }

    void signedOutLeavesForLogin() {
        auto auth = FakeAuthController::install(state::ProviderContainer::root(),
                                                FakeAuthController::signedIn("shop_admin", {}));
        navigation::Navigator navigator(appmain::routeTable());
        navigator.pushNamed("/dashboard");
        auth->set(AuthState::signedOut());
        // The change of page may need turns of the event loop, hence the retry. A depth of 1 means
        // that login replaced the dashboard, with nothing left beneath it to go back to.
        QTRY_COMPARE(navigator.currentRouteName(), QString("/login"));
        QCOMPARE(navigator.depth(), 1);
    }

    void cardOpensItsRouteAboveTheDashboard() {
        FakeAuthController::install(state::ProviderContainer::root(), FakeAuthController::signedIn("staff", {"sales.manage"}));
        navigation::Navigator navigator(appmain::routeTable());
        navigator.resize(1000, 700);
        navigator.show();
        auto* dashboard = qobject_cast<DashboardScreen*>(navigator.pushNamed("/dashboard"));
        QVERIFY(dashboard);
        // The card is opened by keyboard: Return on it has to do what a click does.
        QTest::keyClick(dashboard->cards().first(), Qt::Key_Return);
        QCOMPARE(navigator.routeNames(), (QStringList{"/dashboard", "/menu/transactions"}));
        auto* menu = qobject_cast<MenuScreen*>(navigator.currentPage());
        QVERIFY(menu);
        // The menu shows only the items that sales.manage allows, drawn with the same card widget.
        // They carry no count, so the status line reads "Manage" and the title.
        QCOMPARE(titlesOf(menu->cards()), (QStringList{"Billing POS", "Sales"}));
        QCOMPARE(menu->cards().first()->statusText(), QString("Manage Billing POS"));

        // Opening the route directly goes past the dashboard, so the menu screen has to check the
        // session itself. sales.manage allows no report item, which gives the no-access notice.
        navigator.pushNamed("/menu/reports");
        auto* reports = qobject_cast<MenuScreen*>(navigator.currentPage());
        QVERIFY(reports->showsNoAccess());
    }

    // Tab goes from the bar to the first card, on the dashboard and on the menu a card opens:
    // never to the area the cards scroll in, where nothing would show the keyboard.
    void tabGoesFromTheBarToTheCards() {
        FakeAuthController::install(state::ProviderContainer::root(), FakeAuthController::signedIn("staff", {"sales.manage"}));
        navigation::Navigator navigator(appmain::routeTable());
        navigator.resize(1000, 700);
        navigator.show();
        navigator.activateWindow();
        // Widgets get the keyboard focus only in the active window, so nothing below can be
        // checked before the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&navigator));
        auto* dashboard = qobject_cast<DashboardScreen*>(navigator.pushNamed("/dashboard"));
        QVERIFY(dashboard);
        auto* logout = dashboard->findChild<QWidget*>(QStringLiteral("LogoutButton"));
        QVERIFY(logout);
        logout->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(logout->hasFocus());
        QTest::keyClick(logout, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dashboard->cards().first());

        QTest::keyClick(dashboard->cards().first(), Qt::Key_Return);
        auto* menu = qobject_cast<MenuScreen*>(navigator.currentPage());
        QVERIFY(menu);
        QWidget* last = menu->cards().last();
        last->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(last->hasFocus());
        // Round from the last card through the bar, and on to the first card.
        for (int step = 0; step < 8 && QApplication::focusWidget() != menu->cards().first(); ++step) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QVERIFY2(!qobject_cast<QAbstractScrollArea*>(focus), qPrintable(focus->objectName()));
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), menu->cards().first());
    }

    // The logout's backup copies the store off the event loop's thread, the store closed: until
    // the logout ends its button is busy, and neither a second press, a card nor a login starts
    // anything; then the login screen shows. (Last: it opens the store in this test's home.)
    void logoutStaysBusyUntilItEnds() {
        auto auth = FakeAuthController::install(state::ProviderContainer::root(),
                                                FakeAuthController::signedIn("shop_admin", {}));
        navigation::Navigator navigator(appmain::routeTable());
        navigator.resize(1000, 700);
        navigator.show();
        auto* dashboard = qobject_cast<DashboardScreen*>(navigator.pushNamed("/dashboard"));
        QVERIFY(dashboard);
        auto* logout = dashboard->findChild<QToolButton*>("LogoutButton");
        QVERIFY(logout && logout->isEnabled());
        // A record, so that the logout has something to back up. It is not sent: the logout
        // asks first. "Go back" leaves the dashboard as it was, the keyboard on the logout button.
        QCoro::waitFor(ObjectBoxStore::init());
        // The synced mark is left at its default, and the logout question is then asked about
        // exactly one unsent record.
        CustomerEntity customer{.uuid = "kept", .name = "Meena Stores", .deviceId = "dev"};
        ObjectBoxStore::store().box<CustomerEntity>().put(customer);
        QList<std::optional<int>> asked;
        bool leave = false;
        // Takes the place of the dialog: it notes the unsent count when asked over this dashboard
        // and answers at once. leave is captured by reference, so setting it to true later changes
        // the answer without a new question.
        auth->setLogoutQuestion([&](QWidget* over, std::optional<int> unsent) -> QCoro::Task<bool> {
            if (over == dashboard) asked << unsent;
            co_return leave;
        });
        logout->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(logout->hasFocus());
        QTest::keyClick(logout, Qt::Key_Space);
        // Answered without waiting, so the refused logout is already over when the key press
        // returns and the checks can follow directly.
        QCOMPARE(asked, QList<std::optional<int>>{1});
        QVERIFY(!auth->isLogoutRunning());
        QVERIFY(auth->state().user);
        QCOMPARE(navigator.currentRouteName(), QString("/dashboard"));
        QVERIFY(logout->isEnabled());
        QVERIFY(!dashboard->findChild<Spinner*>("LogoutSpinner")->isVisible());
        QTRY_VERIFY(logout->hasFocus());
        // There is no backup folder yet, so the single one counted at the end comes from the
        // logout that was confirmed.
        QVERIFY(!QDir(ObjectBoxStore::backupBaseDir(7)).exists());

        // The user chooses to log out all the same.
        leave = true;

        QTest::mouseClick(logout, Qt::LeftButton);
        // From the click to the QTRY_COMPARE below nothing turns the event loop, so the logout
        // cannot finish in between. The closed store shows that the backup is under way, which is
        // when the other actions have to be refused.
        QVERIFY2(!ObjectBoxStore::isOpen(), "the backup ended before the event loop turned");
        QVERIFY(!logout->isEnabled());
        QVERIFY(dashboard->findChild<Spinner*>("LogoutSpinner")->isVisible());
        QTest::mouseClick(logout, Qt::LeftButton);
        // The tasks are kept in variables so that both calls can be awaited later. Each is made
        // while the first logout is still running.
        QCoro::Task<void> second = auth->logout();
        QCoro::Task<void> login = auth->login(dashboard, "admin@demo.test", "admin-pass-1");
        QVERIFY(!auth->isLoginRunning());
        // The route list stays as it was: a card pressed during the logout must not open its menu
        // over a dashboard that is about to go.
        QTest::keyClick(dashboard->cards().first(), Qt::Key_Return);
        QCOMPARE(navigator.routeNames(), QStringList{"/dashboard"});

        QTRY_COMPARE(navigator.currentRouteName(), QString("/login"));
        // Both refused calls are awaited before the function ends, while the dashboard's navigator
        // and the session they were given still exist.
        QCoro::waitFor(std::move(second));
        QCoro::waitFor(std::move(login));
        QVERIFY(!auth->isLogoutRunning());
        QCOMPARE(auth->state().user, std::nullopt);
        // The refused login leaves no error behind, so the login screen starts without a message.
        QCOMPARE(auth->state().error, std::nullopt);
        // Exactly one backup, although the logout was asked for three times after the user agreed:
        // two clicks and one direct call.
        QCOMPARE(QDir(ObjectBoxStore::backupBaseDir(7)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
        // The logout opens the store again after its backup. The test closes it here because
        // cleanup() does not, and the environment goes away there.
        QVERIFY(ObjectBoxStore::isOpen());
        ObjectBoxStore::close();
    }
};

// QTEST_MAIN brings a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestDashboardScreen)
#include "tst_dashboard_screen.moc"
