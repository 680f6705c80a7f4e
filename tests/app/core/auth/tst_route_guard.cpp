/*
 * Checks how a session's state, role and keys become a permission, and how that permission decides
 * between a route's screen and the access-denied page. The data-driven tests build each row's
 * AuthState through stateFor; the route test installs it in the root provider container and then
 * pushes a route on a navigator built from the real table. That container is shared by the whole
 * process, so it is cleared before and after each test. The last two tests change the session
 * under a live guard and push routes the table does not hold.
 */
#include "core/auth/permission_provider.h"
#include "core/auth/route_guard.h"
#include "core/navigation/navigator.h"
#include "core/navigation/not_available_page.h"
#include "fake_auth.h"
#include "main/route_table.h"
#include "support/fake_secure_storage.h"
#include "support/test_environment.h"

#include <QLabel>
#include <QtTest>

namespace {

enum class Session { signedIn, loading, signedOut };

AuthState stateFor(Session session, const QString& role, const QStringList& keys) {
    switch (session) {
    case Session::loading: {
        // Loading keeps the row's role and keys filled in, so a row can show that they count for
        // nothing until the load ends: shop_admin with units.manage still comes out as staff
        // without keys.
        AuthState s = FakeAuthController::signedIn(role, keys);
        s.isLoading = true;
        return s;
    }
    case Session::signedOut: return AuthState::signedOut();
    // Leaves the switch for the return below, so the function gives a state on every path.
    case Session::signedIn: break;
    }
    return FakeAuthController::signedIn(role, keys);
}

// Whether the page shows its screen or the access-denied page.
bool showsAccessDenied(QWidget* page) {
    // The search goes through all descendants and gives null when no denied page was built. One
    // that exists but is hidden does not count either. isVisibleTo asks about visibility relative
    // to the page, so the answer does not depend on the page itself being on screen.
    auto* denied = page->findChild<AccessDeniedPage*>();
    return denied && denied->isVisibleTo(page);
}

}  // namespace


class TestRouteGuard : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> _env;
    std::unique_ptr<testsupport::FakePluginRegistry> _plugins;

private slots:
    void init() {
        _env = std::make_unique<testsupport::TestEnvironment>();
        _plugins = std::make_unique<testsupport::FakePluginRegistry>();
        state::ProviderContainer::root().clear();
    }
    void cleanup() {
        // The providers are cleared first, while the plugin registry and the environment they were
        // used with still exist; those two then go in the reverse order of init().
        state::ProviderContainer::root().clear();
        _plugins.reset();
        _env.reset();
    }

    void permissionOfTheSession_data() {
        QTest::addColumn<Session>("session");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("expected");

        // Three keys go in and two come out, in the order they were first listed.
        QTest::newRow("signed in, keys listed twice count once")
            << Session::signedIn << "staff" << QStringList{"sales.manage", "sales.manage", "reports.sales"}
            << "Permission(role: UserRole.staff, keys: {sales.manage, reports.sales})";
        QTest::newRow("loading shop admin is staff without keys")
            << Session::loading << "shop_admin" << QStringList{"units.manage"}
            << "Permission(role: UserRole.staff, keys: {})";
        QTest::newRow("nobody signed in") << Session::signedOut << "" << QStringList{}
                                          << "Permission(role: UserRole.staff, keys: {})";
        // A role text that matches no known role becomes UserRole.unknown rather than staff, and
        // its keys are kept, unlike those of a session still loading.
        QTest::newRow("unknown role text") << Session::signedIn << "owner" << QStringList{"units.manage"}
                                           << "Permission(role: UserRole.unknown, keys: {units.manage})";
    }
    void permissionOfTheSession() {
        QFETCH(Session, session);
        QFETCH(QString, role);
        QFETCH(QStringList, keys);
        QFETCH(QString, expected);
        // Comparing the text form checks the role, the set of keys and their order in one step.
        QCOMPARE(permissionFromSession(stateFor(session, role, keys).toSession()).toString(), expected);
    }

    // The real route table with the guard installed: each route opens its screen or the
    // access-denied page.
    void guardedRoutes_data() {
        QTest::addColumn<Session>("session");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("denied");

        const QStringList sales{"sales.manage", "reports.sales"};
        QTest::newRow("staff: billing") << Session::signedIn << "staff" << sales << "/shop/billing" << false;
        QTest::newRow("staff: sales") << Session::signedIn << "staff" << sales << "/shop/sales" << false;
        QTest::newRow("staff: sales report") << Session::signedIn << "staff" << sales << "/shop/report/sales" << false;
        QTest::newRow("staff: estimates") << Session::signedIn << "staff" << sales << "/shop/estimates" << true;
        // The shop admin role opens the screen with an empty key list; the loading row further
        // down has the same role, keys and route and differs only in the session's state.
        QTest::newRow("shop admin without keys") << Session::signedIn << "shop_admin" << QStringList{}
                                                 << "/shop/units" << false;
        // Role text is matched with its case, so "Shop_Admin" does not get the shop admin's pass
        // and only its keys count: units.manage opens /shop/units here, while the next row is
        // refused /shop/products.
        QTest::newRow("role in other case, holding the key")
            << Session::signedIn << "Shop_Admin" << QStringList{"units.manage"} << "/shop/units" << false;
        QTest::newRow("role in other case, without the key")
            << Session::signedIn << "Shop_Admin" << QStringList{"units.manage"} << "/shop/products" << true;
        QTest::newRow("shop admin while loading") << Session::loading << "shop_admin" << QStringList{}
                                                  << "/shop/units" << true;
        QTest::newRow("nobody signed in") << Session::signedOut << "" << QStringList{} << "/shops" << true;
        // Shops are the platform administrator's alone, whatever keys others hold.
        QTest::newRow("super admin: shops") << Session::signedIn << "super_admin" << QStringList{} << "/shops" << false;
        QTest::newRow("shop admin: shops") << Session::signedIn << "shop_admin" << QStringList{"shops.manage"} << "/shops"
                                           << true;
        QTest::newRow("staff holding the shops key") << Session::signedIn << "staff" << QStringList{"shops.manage"}
                                                     << "/shops" << true;
        QTest::newRow("permission settings without its key")
            << Session::signedIn << "staff" << QStringList{"users.manage"} << "/settings/permissions" << true;
        QTest::newRow("permission settings with its key")
            << Session::signedIn << "staff" << QStringList{"permissions.manage"} << "/settings/permissions" << false;
    }
    void guardedRoutes() {
        QFETCH(Session, session);
        QFETCH(QString, role);
        QFETCH(QStringList, keys);
        QFETCH(QString, route);
        QFETCH(bool, denied);

        // The session must be in place before the route is pushed, so that the guard's first
        // answer already rests on it.
        FakeAuthController::install(state::ProviderContainer::root(), stateFor(session, role, keys));
        navigation::Navigator navigator(appmain::routeTable());
        navigator.resize(800, 600);
        navigator.show();
        QWidget* page = navigator.pushNamed(route);
        // The cast gives null for an unwrapped page. QVERIFY2 then leaves the test, which is why
        // the lines after it can use the guard.
        auto* guard = qobject_cast<RouteGuard*>(page);
        QVERIFY2(guard, "every guarded route is wrapped");
        // The guard's decision and the page it displays are compared separately, so a guard that
        // decides one thing and shows another fails.
        QCOMPARE(guard->isGranted(), !denied);
        QCOMPARE(showsAccessDenied(page), denied);
        if (denied) {
            auto* text = page->findChild<QLabel*>("AccessDeniedText");
            QCOMPARE(text->text(), QString("You do not have permission to access this page."));
            QCOMPARE(text->font().pixelSize(), 16);
        }
    }

    void guardSwitchesWhenTheSessionChanges() {
        AuthState loading = FakeAuthController::signedIn("shop_admin", {});
        loading.isLoading = true;
        auto auth = FakeAuthController::install(state::ProviderContainer::root(), loading);
        RouteGuard guard("units.manage", new QWidget);
        // Needed for the isVisible() check further down: a child widget is visible only while its
        // parents are shown.
        guard.show();
        QVERIFY(showsAccessDenied(&guard));

        // No event loop runs between a change of session and the checks after it, so the guard has
        // to switch within the set() call itself.
        auth->set(FakeAuthController::signedIn("shop_admin", {}));
        QVERIFY(!showsAccessDenied(&guard));
        QVERIFY(guard.child()->isVisible());

        // The same guard must also go back to denying, not only open once.
        auth->set(AuthState::signedOut());
        QVERIFY(showsAccessDenied(&guard));
    }

    // The super administrator's platform cards name routes outside the table.
    void unknownPlatformRoutesOpenTheNotAvailablePage() {
        FakeAuthController::install(state::ProviderContainer::root(), FakeAuthController::signedIn("super_admin", {}));
        navigation::Navigator navigator(appmain::routeTable());
        for (const QString route : {"/platform/subscriptions", "/platform/users", "/platform/reports"}) {
            // The cast is on the pushed page itself, so a not-available page wrapped in a guard
            // would fail. One navigator takes all three pushes in turn, and the message names the
            // route that failed.
            QWidget* page = navigator.pushNamed(route);
            QVERIFY2(qobject_cast<navigation::NotAvailablePage*>(page), qPrintable(route));
        }
    }
};

// The tests build widgets, so they need the full application object this macro creates.
QTEST_MAIN(TestRouteGuard)
#include "tst_route_guard.moc"
