// The host window as a screen reader meets it, with the program's own screens in its view: the
// window is a window (role, name, active state), and it is the outermost window above every
// control of a screen, however many cards (QFrames, which Linux's bridge also publishes as a
// window's "frame") lie between them. A reader takes that outermost one for the program's
// window and speaks a focus change only while it is active.
#include <host_window.h>

#include "app/core/auth/fake_auth.h"
#include "app/features/form_test_support.h"
#include "core/listkit/list_screen.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/object_box_store.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/widgets/app_card.h"
#include "core/widgets/spinner.h"
#include "main/route_table.h"
#include "support/route_permissions.h"
#include "support/await_task.h"
#include "support/server_fixture.h"

#include <QAccessible>
#include <QtTest>

#include <memory>

namespace {

engine::EngineProject testModuleProject() {
    engine::EngineProject p;
    p.assetsPath = "data/assets";
    p.icuDataPath = "data/icudtl.dat";
    p.appModulePath = TEST_APP_MODULE;
    p.entrypointArguments = {"stay"};
    return p;
}

// The roles Linux's bridge publishes as a window: Window and Border as a "frame", Dialog as a
// "dialog".
bool windowRole(QAccessible::Role role) {
    return role == QAccessible::Window || role == QAccessible::Border || role == QAccessible::Dialog;
}

// The outermost accessible ancestor of `control` with a window's role, as a widget (null: none).
QObject* outermostWindow(QWidget* control) {
    QObject* outermost = nullptr;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    for (iface = iface ? iface->parent() : nullptr; iface; iface = iface->parent())
        if (windowRole(iface->role())) outermost = iface->object();
    return outermost;
}

// A control a user can reach: shown and taken by Tab.
bool reachable(const QWidget* w) { return w->isVisible() && (w->focusPolicy() & Qt::TabFocus); }

bool insideCard(const QWidget* w) {
    for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<widgets::AppCard*>(up)) return true;
    return false;
}

bool settled(QWidget* page) {
    for (auto* spinner : page->findChildren<Spinner*>())
        if (spinner->isVisible()) return false;
    return true;
}

} // namespace

class TestHostWindowAccessibility : public QObject {
    Q_OBJECT
    std::unique_ptr<HostWindow> _window;
    std::unique_ptr<testsupport::ServerFixture> _server;

    QWidget* native() const { return _window->GetHandle(); }

private slots:
    void init() {
        _window = std::make_unique<HostWindow>(testModuleProject());
        QVERIFY(_window->Open(QStringLiteral("mondrel"), {10, 10}, {1280, 720}));
        QTRY_VERIFY(native()->isVisible());
        // Made after the engine, so that its fake plug-ins are the current ones.
        _server = std::make_unique<testsupport::ServerFixture>();
        state::Preferences::clear();
        QVERIFY(testsupport::awaitTask(ObjectBoxStore::clearAndReinit()));
    }
    void cleanup() {
        _window.reset(); // the screens go with the window's view
        state::ProviderContainer::root().clear();
        _server.reset();
    }

    // Named by its title, and active exactly while it is the active window.
    void isAWindowNamedByItsTitle() {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(native());
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("mondrel"));

        native()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(native()));
        QVERIFY(window->state().active);
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!window->state().active);
    }

    // Every control a user can reach on the screen, inside a card or not, has the host window as
    // its outermost window. A list route is visited on its add form; the screen is looked at
    // once `shown` shows, a control in a card (`inCard`) or not.
    void isTheOutermostWindowOfEveryControl_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("inCard");
        QTest::newRow("sign-in") << "/login" << false << "Email" << true;
        QTest::newRow("product form") << "/shop/products" << true << "Base Unit" << true;
        QTest::newRow("payment form") << "/shop/payments" << true << "Account Head" << true;
        QTest::newRow("counter") << "/shop/billing" << true << "Search / Scan" << false;
    }
    void isTheOutermostWindowOfEveryControl() {
        QFETCH(QString, route);
        QFETCH(bool, signedIn);
        QFETCH(QString, shown);
        QFETCH(bool, inCard);
        if (signedIn) {
            formtests::FormWorld::signIn(QStringLiteral("super_admin"), testsupport::everyPermission(), std::nullopt);
            formtests::storeProduct(QStringLiteral("p1"), QStringLiteral("Rice"), 40, 61, 1);
        } else {
            FakeAuthController::install(state::ProviderContainer::root(), AuthState::signedOut());
        }
        auto* nav = new navigation::Navigator(appmain::routeTable());
        _window->ViewController()->engine()->setRootWidget(nav);
        QWidget* page = nav->pushNamed(route);
        if (auto* list = page->findChild<listkit::ListScreen*>(); list && list->addButton()) {
            QVERIFY(QTest::qWaitFor([page] { return settled(page); }, 3000));
            list->addButton()->click();
            QVERIFY(nav->currentPage() != page);
            page = nav->currentPage();
        }
        QWidget* control = nullptr;
        const auto showing = [&] {
            for (QWidget* w : page->findChildren<QWidget*>())
                if (reachable(w) && w->accessibleName() == shown) control = w;
            return control != nullptr;
        };
        QVERIFY2(QTest::qWaitFor(showing, 3000), qPrintable(shown + QStringLiteral(" does not show")));
        QCOMPARE(insideCard(control), inCard);
        QCOMPARE(page->window(), native());

        QStringList faults;
        int controls = 0;
        for (QWidget* control : page->findChildren<QWidget*>()) {
            if (!reachable(control)) continue;
            ++controls;
            if (QObject* outermost = outermostWindow(control); outermost != native()) {
                const QString name = control->accessibleName().isEmpty() ? control->objectName() : control->accessibleName();
                faults << QStringLiteral("%1 \"%2\": outermost window %3")
                              .arg(QString::fromLatin1(control->metaObject()->className()), name,
                                   outermost ? QString::fromLatin1(outermost->metaObject()->className())
                                             : QStringLiteral("none"));
            }
        }
        QVERIFY(controls > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestHostWindowAccessibility)
#include "tst_host_window_accessibility.moc"
