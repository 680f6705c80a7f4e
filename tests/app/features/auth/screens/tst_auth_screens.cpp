// The splash and login screens and the backup dialog, checked through their widgets, with the
// session controller talking to the fake server.
#include <QtTest>

#include "support/accessibility_audit.h"
#include "support/accessibility_events.h"
#include "support/await_task.h"
#include "support/contrast_audit.h"
#include "core/theme/app_theme.h"
#include "core/api/api_client.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/entities/entities.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/theme/theme_controller.h"
#include "features/auth/auth_controller.h"
#include "features/auth/screens/login_screen.h"
#include "features/auth/screens/splash_screen.h"
#include "features/auth/widgets/backup_dialog.h"
#include "features/auth/widgets/logout_question.h"
#include "features/auth/widgets/theme_menu_button.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/test_certificates.h"
#include "support/test_environment.h"
#include "support/window_system.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

using testsupport::FakeFault;
using testsupport::FakeServer;

namespace {

// Runs sign-in from the splash or login screen to this stub dashboard, with a navigator, the
// session controller, the local store, fake secure storage and a fake server. Before each test
// init() drops the providers and stored values and builds a new server and navigator. A login test
// opens the screen, fills the fields, submits, and then waits for a route or a banner, because the
// answer comes through the event loop. The stub's one button gives the keyboard somewhere to land.
// The tests of the theme button's focus ring, the backup dialog's choice and the logout question
// use a plain widget as their window instead.
QWidget* dashboardStub() {
    auto* w = new QWidget;
    w->setObjectName("DashboardStub");
    auto* sync = new QPushButton(QStringLiteral("Sync All"), w);
    sync->setObjectName("SyncAll");
    return w;
}

// Sends a key through the window system with its own time stamps, the release 30 after the press.
// The release matters: a button pressed with Space clicks when the key comes up. Callers pass
// rising times, 1000 and then 2000, so that later keys are also later by their stamps.
void pressKey(QWindow* window, ulong at, int key, const QString& text = {}) {
    testsupport::windowSystemKey(window, at, QEvent::KeyPress, key, text);
    testsupport::windowSystemKey(window, at + 30, QEvent::KeyRelease, key, text);
}

} // namespace

class TestAuthScreens : public QObject {
    Q_OBJECT

    testsupport::TestEnvironment _env;
    testsupport::FakePluginRegistry _plugins;
    std::unique_ptr<FakeServer> _server;
    std::unique_ptr<navigation::Navigator> _navigator;

    navigation::Navigator& nav() { return *_navigator; }
    LoginScreen* openLogin() {
        auto* screen = qobject_cast<LoginScreen*>(nav().pushNamed("/login"));
        // The form is ready once the start-up restore is over and the e-mail field has focus.
        [&] {
            // The QTRY macros leave the enclosing function with a bare return when they fail,
            // which a function returning a pointer does not allow; hence the lambda. A failure
            // here is recorded, but openLogin() still goes on and returns the screen.
            QTRY_VERIFY(screen->loginButton()->isEnabled());
            QTRY_VERIFY(screen->emailField()->hasFocus());
        }();
        return screen;
    }
    // Clears the field first, so the text replaces what was there, then sends it key by key, so
    // that the field sees typing and not a text set from code.
    void type(QLineEdit* field, const QString& text) {
        field->clear();
        QTest::keyClicks(field, text);
    }

private slots:
    void initTestCase() { testsupport::awaitTask(ObjectBoxStore::init()); }

    void init() {
        state::ProviderContainer::root().clear();
        state::Preferences::clear();
        _plugins.secureStorage().values().clear();
        // The failure and the short time limit are undone here because some rows of the
        // failed-login test set them, and both belong to objects that outlive a single test.
        _plugins.secureStorage().setFailure(std::nullopt);
        ApiClient::instance().setTimeout(std::chrono::milliseconds(15000));
        _server = std::make_unique<FakeServer>();
        QVERIFY(_server->listen());
        ApiClient::instance().setBaseUrl(_server->baseUrl());
        _navigator = std::make_unique<navigation::Navigator>(std::vector<navigation::RouteDefinition>{
            {"/", nullptr, navigation::screen<SplashScreen>},
            {"/login", nullptr, navigation::screen<LoginScreen>},
            {"/dashboard", nullptr, dashboardStub}});
        _navigator->resize(1000, 700);
        _navigator->show();
    }
    void cleanup() {
        // The order follows who uses whom: the screens go first, then the providers they watch,
        // then the server those talk to. The folder under Documents is removed last, so that files
        // one test leaves there are not found by the next.
        _navigator.reset();
        state::ProviderContainer::root().clear();
        _server.reset();
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Mondrel").removeRecursively();
    }

    void splashGoesOnOnceTheSessionIsLookedAt_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("route");
        QTest::newRow("no stored user") << false << "/login";
        QTest::newRow("stored user, server down") << true << "/dashboard";
    }
    void splashGoesOnOnceTheSessionIsLookedAt() {
        QFETCH(bool, stored);
        QFETCH(QString, route);
        // The stored user must be in place before the splash is pushed, since that is what the
        // session look-up finds. With the server gone, the stored user alone has to be enough for
        // the dashboard.
        if (stored) _plugins.secureStorage().values().insert("user", R"({"id":1,"name":"Asha"})");
        _server.reset(); // nothing answers "/me"
        nav().pushNamed("/");
        // Straight after the push the splash is still the current route, because the look-up ends
        // in a later turn of the event loop.
        QCOMPARE(nav().currentRouteName(), QString("/"));
        // The whole list of routes is compared, so the splash must have been replaced and not
        // merely covered by the next screen.
        QTRY_COMPARE(nav().routeNames(), QStringList{route});
    }

    void splashShownAfterStartUpWaitsForTheNextChange() {
        auto auth = state::ProviderContainer::root().read(authControllerProvider);
        // The start-up look-up is finished before the splash exists, so no change is left for it
        // to react to. The wait of 50 ms gives it time to move on wrongly before the route is
        // checked.
        QTRY_VERIFY(auth->state().initialized);
        nav().pushNamed("/");
        QTest::qWait(50);
        QCOMPARE(nav().currentRouteName(), QString("/"));
    }

    void formShowsLabelsAndValidatesOnSubmit_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("emailError");
        QTest::addColumn<QString>("passwordError");
        QTest::newRow("both empty") << "" << "" << "Enter email" << "Enter password";
        QTest::newRow("email empty") << "" << "pw" << "Enter email" << "";
        QTest::newRow("password empty") << "a@b" << "" << "" << "Enter password";
        // The check for an empty field does not trim: three blanks pass as an e-mail. The address
        // is trimmed on sending, so the server gets "", while the password " " goes out unchanged.
        QTest::newRow("blanks pass") << "   " << " " << "" << "";
    }
    void formShowsLabelsAndValidatesOnSubmit() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, emailError);
        QFETCH(QString, passwordError);
        LoginScreen* s = openLogin();
        QCOMPARE(s->emailField()->accessibleName(), QString("Email"));
        QCOMPARE(s->passwordField()->accessibleName(), QString("Password"));
        QCOMPARE(s->loginButton()->text(), QString("LOGIN"));
        QVERIFY(s->findChildren<QLabel*>().size() > 0);
        QStringList texts;
        for (auto* l : s->findChildren<QLabel*>()) texts << l->text();
        QVERIFY(texts.contains("Kestova Billing"));
        QVERIFY(texts.contains("Sign in to continue"));
        QCOMPARE(s->passwordField()->echoMode(), QLineEdit::Password);

        type(s->emailField(), email);
        type(s->passwordField(), password);
        // Nothing is validated while typing.
        QVERIFY(s->emailError()->isHidden());
        // Recording starts after the typing, so the alerts collected come from the submit.
        testsupport::AccessibilityEvents events;
        QTest::mouseClick(s->loginButton(), Qt::LeftButton);
        QCOMPARE(s->emailError()->isVisible(), !emailError.isEmpty());
        QCOMPARE(s->emailError()->text(), emailError);
        // Each refusal is spoken as it shows, and read with its field.
        QStringList expected;
        // The alerts are expected in the order of the fields: with both empty, the e-mail's
        // message and then the password's; with one empty, that one alone.
        for (const QString& e : {emailError, passwordError})
            if (!e.isEmpty()) expected << e;
        QCOMPARE(events.alerts(), expected);
        QCOMPARE(s->emailField()->accessibleDescription(), emailError);
        QCOMPARE(s->passwordField()->accessibleDescription(), passwordError);
        QCOMPARE(s->passwordError()->isVisible(), !passwordError.isEmpty());
        QCOMPARE(s->passwordError()->text(), passwordError);
        if (emailError.isEmpty() && passwordError.isEmpty()) {
            QTRY_COMPARE(_server->requestsTo("POST", "/login").size(), 1);
            QCOMPARE(_server->requestsTo("POST", "/login").first().json()["email"], "");
            QCOMPARE(_server->requestsTo("POST", "/login").first().json()["password"], password.toStdString());
        } else {
            // A request would leave in a later turn of the event loop, so an empty list means
            // something only after a short wait.
            QTest::qWait(20);
            QVERIFY(_server->requests().isEmpty());
        }
    }

    void enterSignsInAndOpensTheDashboard() {
        LoginScreen* s = openLogin();
        type(s->emailField(), "  staff@demo.test ");
        // Enter in the e-mail field only moves on to the password; Enter there submits. The blanks
        // typed around the address must be gone from the request.
        QTest::keyClick(s->emailField(), Qt::Key_Return);
        QVERIFY(s->passwordField()->hasFocus());
        type(s->passwordField(), "staff-pass-1");
        QTest::keyClick(s->passwordField(), Qt::Key_Return);
        QTRY_COMPARE(nav().routeNames(), (QStringList{"/dashboard"}));
        QCOMPARE(_server->requestsTo("POST", "/login").first().json()["email"], "staff@demo.test");
    }

    // Each kind of failure has its own text; the fields keep what was typed and the password
    // is selected, ready to be typed again.
    void failedLoginShowsBannerAndKeepsFields_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("banner");
        QTest::newRow("wrong password") << "refused" << "Invalid email or password";
        QTest::newRow("server error") << "500" << "The server had a problem. Please try again later.";
        QTest::newRow("address not https")
            << "insecure" << "The server address http://10.0.0.5 is not secure: set api_base_url in mondrel.conf "
                             "(or MONDREL_API_BASE_URL) to an https address";
        QTest::newRow("server stopped") << "stopped" << "Cannot reach the server. Check the connection and try again.";
        QTest::newRow("no answer in time") << "timeout" << "Cannot reach the server. Check the connection and try again.";
        // The port is known only once the secure server listens, so the text keeps a place for it
        // that is filled in below.
        QTest::newRow("certificate not trusted")
            << "untrusted" << "The server's certificate for https://127.0.0.1:%1 is not trusted "
                              "(The certificate is self-signed, and untrusted)";
        QTest::newRow("keyring prompt cancelled") << "keyring" << "The secure storage (keyring) is locked or unavailable.";
    }
    void failedLoginShowsBannerAndKeepsFields() {
        QFETCH(QString, failure);
        QFETCH(QString, banner);
        LoginScreen* s = openLogin();
        // The faults are put in after openLogin(), when the start-up restore is over, so that they
        // meet the login and not the restore.
        if (failure == "500") _server->setFault("POST", "/login", FakeFault{.status = 500});
        if (failure == "insecure") ApiClient::instance().setBaseUrl(QUrl("http://10.0.0.5/billing_api/public/api"));
        if (failure == "stopped") _server.reset(); // the port now refuses connections
        if (failure == "timeout") {
            ApiClient::instance().setTimeout(std::chrono::milliseconds(100));
            _server->setFault("POST", "/login", FakeFault{.noAnswer = true});
        }
        if (failure == "keyring") _plugins.secureStorage().setFailure(QString("the unlock prompt was dismissed"));
        // Declared outside the branch so that it lives until the login has failed and its list of
        // requests can still be read at the end.
        FakeServer secure;
        if (failure == "untrusted") {
            QVERIFY(secure.listenSecure(testsupport::testCertificate(testsupport::TestCertificate::SelfSigned),
                                        testsupport::testCertificateKey()));
            ApiClient::instance().setBaseUrl(secure.baseUrl());
            banner = banner.arg(secure.port());
        }
        type(s->emailField(), "staff@demo.test");
        // The password is wrong in the "refused" row alone. Elsewhere it is right, so the failure
        // has to come from the fault that was set up.
        type(s->passwordField(), failure == "refused" ? "wrong" : "staff-pass-1");
        testsupport::AccessibilityEvents events;
        QTest::mouseClick(s->loginButton(), Qt::LeftButton);
        QTRY_VERIFY(s->errorBanner()->isVisible());
        QCOMPARE(s->errorBanner()->text(), banner);
        QCOMPARE(events.alerts(), QStringList{banner}); // spoken once, as it shows
        // The certificate is turned down while the connection is being made, so the e-mail and
        // password never reach that server.
        QVERIFY(secure.requests().isEmpty());
        QCOMPARE(s->emailField()->text(), QString("staff@demo.test"));
        QCOMPARE(nav().currentRouteName(), QString("/login"));
        QVERIFY(s->loginButton()->isEnabled());
        QVERIFY(s->passwordField()->hasFocus());
        QCOMPARE(s->passwordField()->selectedText(), s->passwordField()->text());
        // Without this, the comparison above would also hold for an emptied field, where the
        // selection and the text are both "".
        QVERIFY(!s->passwordField()->text().isEmpty());
    }

    // A login that fails while the state still holds the user of an expired session (a 401
    // showed this screen) does not let that user in.
    void failedLoginAfterExpiryStaysOnTheLoginScreen() {
        // Stored before the screen opens, so that the start-up restore puts this user into the
        // state. The check on the user below confirms that starting point: a screen that went on
        // whenever a user is set would open the dashboard after the refused login.
        _plugins.secureStorage().values().insert("user", R"({"id":1,"name":"Asha"})");
        LoginScreen* s = openLogin();
        auto auth = state::ProviderContainer::root().read(authControllerProvider);
        QVERIFY(auth->state().user);
        type(s->emailField(), "staff@demo.test");
        type(s->passwordField(), "wrong");
        QTest::keyClick(s->passwordField(), Qt::Key_Return);
        QTRY_VERIFY(s->errorBanner()->isVisible());
        QCOMPARE(nav().routeNames(), QStringList{"/login"});
    }

    void busyButtonAndEnterDuringLoginStartNoSecondLogin() {
        // The delay of 300 ms keeps the login under way while the busy button is looked at and
        // Enter is pressed.
        _server->setFault("POST", "/login", FakeFault{.delayMs = 300});
        LoginScreen* s = openLogin();
        type(s->emailField(), "staff@demo.test");
        type(s->passwordField(), "staff-pass-1");
        QTest::mouseClick(s->loginButton(), Qt::LeftButton);
        QVERIFY(!s->loginButton()->isEnabled());
        QCOMPARE(s->loginButton()->text(), QString());
        QVERIFY(s->loginButton()->findChild<QWidget*>("LoginSpinner")->isVisible());
        QVERIFY(s->errorBanner()->isHidden());
        // Enter in the field does not pass through the disabled button, so disabling it is not
        // enough to stop a second login. The requests are counted after the dashboard has opened,
        // when a second one would have shown.
        QTest::keyClick(s->passwordField(), Qt::Key_Return);
        QTRY_COMPARE(nav().routeNames(), QStringList{"/dashboard"});
        QCOMPARE(_server->requestsTo("POST", "/login").size(), 1);
    }

    // A backup chosen at sign-in is restored while the window keeps answering; the button
    // stays busy until the restore has ended and a submit meanwhile starts nothing.
    void restoreChosenAtSignInKeepsTheButtonBusy() {
        // The backup has to belong to the user who signs in below, so it is made under that user's
        // id.
        const qint64 staff = _server->userByEmail("staff@demo.test")->id;
        std::vector<CustomerEntity> customers;
        // The number is large so that the restore lasts over several turns of the event loop, in
        // which the button can be watched.
        for (int i = 0; i < 3000; ++i)
            customers.push_back({.uuid = QString("bk-%1").arg(i), .name = QString("Customer %1").arg(i), .deviceId = "dev"});
        ObjectBoxStore::store().box<CustomerEntity>().putMany(customers);
        QVERIFY(testsupport::awaitTask(ObjectBoxStore::backup(staff)).folder.has_value());
        // The store is emptied after the backup, so the 3000 customers counted at the end can only
        // have come from the restore.
        QVERIFY(testsupport::awaitTask(ObjectBoxStore::clearAndReinit()));

        LoginScreen* s = openLogin();
        auto auth = state::ProviderContainer::root().read(authControllerProvider);
        type(s->emailField(), "staff@demo.test");
        type(s->passwordField(), "staff-pass-1");
        // The login screen is destroyed when the dashboard replaces it, while the timer below may
        // still fire; the guarded pointer then reads as null.
        QPointer<LoginScreen> screen(s);
        bool dialogShown = false, lookedIdle = false;
        int turnsAfterChoice = 0;
        QTimer watch;
        // An interval of 0 fires once for each turn of the event loop. If the restore blocked the
        // loop, no turn would be counted after the choice and the check on turnsAfterChoice would
        // fail.
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            // Turns before the login starts and after it ends are skipped, since the button may
            // rightly look idle then.
            if (!screen || !auth->isLoginRunning()) return;
            if (screen->loginButton()->isEnabled() || !screen->loginButton()->findChild<QWidget*>("LoginSpinner")->isVisible())
                lookedIdle = true;
            // While the dialog is there, only its presence is noted. Once it has been seen and is
            // gone, every turn is counted, and the first of them tries to submit by key and by
            // mouse.
            if (nav().findChild<BackupDialog*>()) dialogShown = true;
            else if (dialogShown && ++turnsAfterChoice == 1) {
                QTest::keyClick(screen->passwordField(), Qt::Key_Return);
                QTest::mouseClick(screen->loginButton(), Qt::LeftButton);
            }
        });
        watch.start();
        QTest::mouseClick(s->loginButton(), Qt::LeftButton);
        BackupDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = nav().findChild<BackupDialog*>()) != nullptr);
        // The choice is made by emitting the list's own signal for its first row, without a click
        // at a position.
        emit dialog->list()->itemClicked(dialog->list()->item(0));
        QTRY_COMPARE(nav().routeNames(), QStringList{"/dashboard"});
        QVERIFY(turnsAfterChoice > 0);
        QVERIFY(!lookedIdle);
        QCOMPARE(_server->requestsTo("POST", "/login").size(), 1);
        QCOMPARE(ObjectBoxStore::store().box<CustomerEntity>().count(), std::uint64_t(3000));
    }

    // Restore Backup, closed by keys or the mouse with no window manager to hand the keyboard
    // on, leaves the window active with the keyboard on a control, where Tab moves on.
    void restoreBackupGivesTheKeyboardBack_data() {
        QTest::addColumn<QString>("close");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("Skip by keys") << "skip keys";
        QTest::newRow("Skip by the mouse") << "skip mouse";
    }
    void restoreBackupGivesTheKeyboardBack() {
        QFETCH(QString, close);
        const qint64 staff = _server->userByEmail("staff@demo.test")->id;
        std::vector<CustomerEntity> customers{{.uuid = "kb-1", .name = "Keyboard Customer", .deviceId = "dev"}};
        ObjectBoxStore::store().box<CustomerEntity>().putMany(customers);
        QVERIFY(testsupport::awaitTask(ObjectBoxStore::backup(staff)).folder.has_value());
        QVERIFY(testsupport::awaitTask(ObjectBoxStore::clearAndReinit()));
        LoginScreen* s = openLogin();
        type(s->emailField(), "staff@demo.test");
        type(s->passwordField(), "staff-pass-1");
        QTest::mouseClick(s->loginButton(), Qt::LeftButton);
        QPointer<BackupDialog> dialog;
        QTRY_VERIFY((dialog = nav().findChild<BackupDialog*>()) && dialog->isVisible());
        // The keys below go to the dialog's window, so it must have the keyboard before they are
        // sent.
        QTRY_COMPARE(QGuiApplication::focusWindow(), dialog->windowHandle());
        // Its first moments, when it takes no answer, are over.
        auto* guard = dialog->findChild<QTimer*>("answerGuard");
        QVERIFY(guard);
        // A timer event with the guard's own id makes it run out at once, so the test need not
        // wait for its real interval.
        QTimerEvent elapsed(guard->timerId());
        QCoreApplication::sendEvent(guard, &elapsed);
        QWindow* window = dialog->windowHandle();
        if (close == "escape") {
            pressKey(window, 1000, Qt::Key_Escape);
        } else if (close == "skip keys") {
            // Skip is given the focus first, because Space acts on the button that has it.
            dialog->skipButton()->setFocus(Qt::TabFocusReason);
            pressKey(window, 1000, Qt::Key_Space, " ");
        } else {
            QTest::mouseClick(dialog->skipButton(), Qt::LeftButton);
        }
        QTRY_COMPARE(nav().routeNames(), QStringList{"/dashboard"});
        QTRY_COMPARE(QGuiApplication::focusWindow(), nav().windowHandle());
        QWidget* focus = QApplication::focusWidget();
        // An active window is not enough: some control inside it must hold the focus, or keys
        // would go nowhere.
        QVERIFY(focus && nav().isAncestorOf(focus));
        QWidget* sync = nav().findChild<QWidget*>("SyncAll");
        // The focus may already be on the button. If it is elsewhere, a single Tab has to reach
        // it.
        if (focus != sync) pressKey(nav().windowHandle(), 2000, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), sync);
    }

    void eyeButtonShowsAndHidesThePassword() {
        LoginScreen* s = openLogin();
        type(s->passwordField(), "abc");
        s->passwordToggle()->trigger();
        QCOMPARE(s->passwordField()->echoMode(), QLineEdit::Normal);
        QCOMPARE(s->passwordToggle()->toolTip(), QString("Hide password"));
        s->passwordToggle()->trigger();
        QCOMPARE(s->passwordField()->echoMode(), QLineEdit::Password);
        // Switching the echo mode twice must leave the typed text as it was.
        QCOMPARE(s->passwordField()->text(), QString("abc"));
    }

    void themeMenuSetsTheMode() {
        LoginScreen* s = openLogin();
        ThemeMenuButton* b = s->themeButton();
        QCOMPARE(b->toolTip(), QString("Theme"));
        QStringList items;
        for (QAction* a : b->menu()->actions()) items << a->text();
        QCOMPARE(items, (QStringList{"System", "Light", "Dark"}));
        // Entry 2 is "Dark". Choosing it has to show in three places: the controller's mode, the
        // icon on the button and the saved preference.
        b->menu()->actions().at(2)->trigger();
        auto theme = state::ProviderContainer::root().read(themeProvider);
        QCOMPARE(theme->state(), ThemeMode::dark);
        QCOMPARE(b->property("modeIcon").toString(), QString("dark_mode"));
        QCOMPARE(state::Preferences::getString("theme_mode"), std::optional<QString>("dark"));
    }

    // Reached by Tab, the Theme button on an app bar shows it in both themes: a ring in the
    // bar's own text colour, at 3:1 or more on the bar, and the button keeps its size.
    void themeButtonShowsTheKeyboardsFocus_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void themeButtonShowsTheKeyboardsFocus() {
        QFETCH(bool, dark);
        const ThemeData& before = AppTheme::current();
        const ThemeData& theme = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
        AppTheme::apply(theme);
        // The guard applies the earlier theme even when a failed check returns early, as the theme
        // is shared by the whole program.
        const auto restore = qScopeGuard([&before] { AppTheme::apply(before); });
        QWidget bar;
        bar.setStyleSheet(QStringLiteral("background: %1;").arg(theme.appBarBackground.name()));
        auto* other = new QPushButton(QStringLiteral("Back"), &bar);
        // The colour is given as a function of the theme, so the button can ask for it for
        // whichever theme is in force.
        auto* button = new ThemeMenuButton(&bar, [](const ThemeData& t) { return t.appBarForeground; });
        button->move(120, 10);
        bar.resize(220, 64);
        bar.show();
        bar.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&bar));
        // The other button takes the focus first, so that the first picture shows the theme button
        // without it.
        other->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(other->hasFocus());
        const QSize size = button->size();
        const QImage plain = bar.grab(button->geometry()).toImage();
        button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(button->hasFocus());
        QCOMPARE(button->size(), size);
        const QImage focused = bar.grab(button->geometry()).toImage();
        // The ring lies along the edge, at mid height.
        const QColor ring = focused.pixelColor(1, focused.height() / 2);
        // The same pixel is read from the picture without focus. If no ring were drawn, both
        // colours would be equal and their ratio 1, well below the 3 required.
        const QColor ground = plain.pixelColor(1, plain.height() / 2);
        QVERIFY2(testsupport::contrastRatio(ring, ground) >= 3.0, qPrintable(ring.name() + " on " + ground.name()));
    }

    void backupDialogGivesTheChosenPath_data() {
        QTest::addColumn<int>("row"); // -1: Skip
        QTest::newRow("second row") << 1;
        QTest::newRow("skip") << -1;
    }
    void backupDialogGivesTheChosenPath() {
        QFETCH(int, row);
        QWidget host;
        host.show();
        // The call returns a task while the dialog is still open; the test answers the dialog and
        // only then waits for the result.
        auto task = BackupDialog::choose(&host, {{{"path", "/b/2"}, {"name", "07/03/2025  09:05"}},
                                                 {{"path", "/b/1"}, {"name", "06/03/2025  18:30"}}});
        BackupDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = host.findChild<BackupDialog*>()) != nullptr);
        QCOMPARE(dialog->windowTitle(), QString("Restore Backup"));
        QCOMPARE(dialog->list()->count(), 2);
        QCOMPARE(dialog->list()->item(0)->text(), QString("07/03/2025  09:05"));
        QCOMPARE(dialog->list()->width(), 300);
        if (row < 0) QTest::mouseClick(dialog->skipButton(), Qt::LeftButton);
        else emit dialog->list()->itemClicked(dialog->list()->item(row));
        const std::optional<QString> choice = testsupport::awaitTask(std::move(task));
        // The answer is the row's path and not the text shown: row 1 gives "/b/1". Skip gives no
        // value at all, which differs from an empty path.
        QCOMPARE(choice, row < 0 ? std::nullopt : std::optional<QString>("/b/1"));
    }

    // The question before a logout with records not sent names their count and reads whole to a
    // screen reader; Escape, and Enter at first, go back; "Log out" logs out.
    void logoutQuestionAnswers_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("leave");
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("Enter") << "enter" << false;
        QTest::newRow("Tab, Enter") << "tab enter" << true;
    }
    void logoutQuestionAnswers() {
        QFETCH(QString, keys);
        QFETCH(bool, leave);
        QWidget host;
        host.show();
        auto task = askLogoutWithUnsent(&host, 3);
        QDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = host.findChild<QDialog*>("LogoutUnsentDialog")) && dialog->isVisible());
        QVERIFY(dialog->findChild<QLabel*>("LogoutUnsentText")->text().startsWith("3 records on this computer are not sent"));
        QCOMPARE(testsupport::accessibilityFaults(dialog), QStringList{});
        auto* back = dialog->findChild<QPushButton*>("LogoutUnsentBack");
        // The button that goes back has the focus at first, which is why Enter pressed straight
        // away does not log out.
        QCOMPARE(dialog->focusWidget(), back);
        if (keys == "escape") {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else if (keys == "enter") {
            QTest::keyClick(back, Qt::Key_Return);
        } else {
            QTest::keyClick(back, Qt::Key_Tab);
            // One Tab reaches the button that logs out, and Enter then acts on the focused button,
            // so the answer becomes true.
            QCOMPARE(dialog->focusWidget(), dialog->findChild<QPushButton*>("LogoutUnsentLeave"));
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        }
        QCOMPARE(testsupport::awaitTask(std::move(task)), leave);
    }
};

QTEST_MAIN(TestAuthScreens)
#include "tst_auth_screens.moc"
