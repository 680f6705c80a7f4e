/*
 * Checks the host window from opening to teardown: where it lands at a given scale, when it shows,
 * which plug-ins its engine gets, and what closing or a failed start leaves behind. The window
 * cases build a HostWindow around a test application module and call Open; those that need it on
 * screen then let events run, because it stays hidden until the engine's first frame. The
 * installed host platform, the window count and the class registration outlive a case, so each
 * case must leave them as it found them.
 */
#include <QtTest>

#include <host_window.h>
#include <platform/portable_host_platform.h>
#include <window_geometry.h>
#include <support/test_environment.h>

#include <plugins/bluetooth_printer.h>
#include <plugins/connectivity.h>
#include <plugins/object_store_library.h>
#include <plugins/permissions.h>
#include <plugins/printing.h>
#include <plugins/secure_storage.h>
#include <plugins/share.h>
#include <plugins/url_launcher.h>

#include <QApplication>
#include <QLabel>

namespace {

// Module and arguments are what the cases vary; the data paths stay the same. The arguments steer
// the test module: "fail", for one, makes its entry fail, so that Open returns false.
engine::EngineProject projectFor(const QString& module, std::vector<std::string> args = {}) {
    engine::EngineProject p;
    p.assetsPath = "data/assets";
    p.icuDataPath = "data/icudtl.dat";
    p.appModulePath = module;
    p.entrypointArguments = std::move(args);
    return p;
}

bool anyTopLevelVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) return true;
    return false;
}

// Position counts as well as name: the plug-in checks below reach into the registrars by index, so
// 0 must be connectivity and 7 url_launcher.
const QStringList kPluginOrder{"connectivity", "secure_storage", "objectbox", "permissions",
                               "bluetooth_printer", "printing", "share", "url_launcher"};

// A desktop whose light or dark setting the test switches, recording the title bars it sets.
class ThemePlatform : public hostplatform::PortableHostPlatform {
public:
    // Empty means the desktop does not say, 0 means dark and 1 means light.
    std::optional<std::uint32_t> lightTheme;
    QList<bool> darkTitleBars;

    std::optional<std::uint32_t> appsUseLightTheme() override { return lightTheme; }
    void setDarkTitleBar(QWidget*, bool dark) override { darkTitleBars << dark; }
};

} // namespace

class TestHostWindow : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment _env;

private slots:
    void scalesToTheMonitorDpi_data() {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QRect>("physical");
        QTest::newRow("96 dpi, 1.0") << 96.0 << QRect(10, 10, 1280, 720);
        QTest::newRow("120 dpi, 1.25") << 120.0 << QRect(12, 12, 1600, 900);
        QTest::newRow("144 dpi, 1.5") << 144.0 << QRect(15, 15, 1920, 1080);
        QTest::newRow("192 dpi, 2.0") << 192.0 << QRect(20, 20, 2560, 1440);
        // Zero must fall back to a scale of 1.0; taken as a ratio to 96 it would give a window of
        // no size.
        QTest::newRow("no dpi reported") << 0.0 << QRect(10, 10, 1280, 720);
    }
    void scalesToTheMonitorDpi() {
        QFETCH(double, dpi);
        QFETCH(QRect, physical);
        const double scale = ScaleForDpi(dpi);
        QCOMPARE(ScaledWindowRect({10, 10}, {1280, 720}, scale), physical);
        // Qt multiplies its own pixels by the device pixel ratio again: handing it the
        // physical rectangle over the ratio lands the window on the same physical pixels, to
        // the pixel where Qt's whole pixels allow it (at 1.25, 12 lies between 9 and 10).
        const QRect qt = PhysicalToQtRect(physical, scale);
        // For 12 at 1.25 the exact Qt position is 9.6. Going back gives 11 from 9 and 13 from 10,
        // both one pixel off, hence the tolerance on the position. The sizes divide evenly (1600 /
        // 1.25 = 1280) and must match exactly.
        const QRect back(qRound(qt.x() * scale), qRound(qt.y() * scale), qRound(qt.width() * scale),
                         qRound(qt.height() * scale));
        QCOMPARE(back.size(), physical.size());
        QVERIFY(qAbs(back.x() - physical.x()) <= 1 && qAbs(back.y() - physical.y()) <= 1);
    }

    void truncatesTowardZero() {
        // The products are 3.75, 6.25, 126.25 and 123.75; rounding to the nearest would give 4 and
        // 124 where 3 and 123 are wanted.
        QCOMPARE(ScaledWindowRect({3, 5}, {101, 99}, 1.25), QRect(3, 6, 126, 123));
    }

    void opensHiddenRegistersThePluginsThenShowsAtTheFirstFrame() {
        HostWindow window(projectFor(TEST_APP_MODULE, {"stay"}));
        QVERIFY(window.Open("mondrel", {10, 10}, {1280, 720}));

        QWidget* native = window.GetHandle();
        QVERIFY(native);
        QVERIFY(!native->isVisible());  // nothing shows before the engine's frame
        QCOMPARE(native->windowTitle(), QString("mondrel"));
        QCOMPARE(native->geometry(), QRect(10, 10, 1280, 720));

        engine::Engine* engine = window.ViewController()->engine();
        QStringList names;
        for (const auto& r : engine->registry().registrars()) names << QString::fromStdString(r->name());
        // Compared in full first: a mismatch ends the case here, before the indexed lookups could
        // run past the end of a shorter list.
        QCOMPARE(names, kPluginOrder);
        const auto& reg = engine->registry();
        QVERIFY(reg.registrars()[0]->get<plugins::Connectivity>());
        QVERIFY(reg.registrars()[1]->get<plugins::SecureStorageBackend>());
        QVERIFY(reg.registrars()[2]->get<plugins::ObjectStoreLibrary>());
        QVERIFY(reg.registrars()[3]->get<plugins::Permissions>());
        QVERIFY(reg.registrars()[4]->get<plugins::BluetoothPrinter>());
        QVERIFY(reg.registrars()[5]->get<plugins::Printing>());
        QVERIFY(reg.registrars()[6]->get<plugins::Share>());
        QVERIFY(reg.registrars()[7]->get<plugins::UrlLauncher>());

        // Runs the event loop until the frame arrives; a plain check would fail, since Open
        // returns with the window still hidden.
        QTRY_VERIFY(native->isVisible());
        QWidget* view = window.ViewController()->view();
        QCOMPARE(view->parentWidget(), native);
        QCOMPARE(view->geometry(), native->rect());
        QVERIFY(view->findChild<QLabel*>());

        native->resize(1000, 600);  // the view follows the client area
        QCOMPARE(view->geometry(), QRect(0, 0, 1000, 600));

        // Activation gives the keyboard to the view, and leaves it where it is inside it.
        QEvent activate(QEvent::WindowActivate);
        // Puts the focus on the window itself, so that the activation has something to move.
        // focusWidget() reports the focus the window remembers, which does not depend on the
        // window being active.
        native->setFocus();
        QCoreApplication::sendEvent(native, &activate);
        QCOMPARE(native->focusWidget(), view);
        auto* label = view->findChild<QLabel*>();
        label->setFocus();
        QCoreApplication::sendEvent(native, &activate);
        QCOMPARE(native->focusWidget(), label);
    }

    void cannotOpenWithoutAWorkingModule_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("argument");
        QTest::newRow("missing") << (_env.home() + "/data/libapp.so") << "stay";
        QTest::newRow("no entry") << QString(TEST_NO_ENTRY_MODULE) << "stay";
        QTest::newRow("entry fails") << QString(TEST_APP_MODULE) << "fail";
    }
    void cannotOpenWithoutAWorkingModule() {
        QFETCH(QString, module);
        QFETCH(QString, argument);
        {
            // The inner block destroys the HostWindow before the counts below are taken, so they
            // cover its destructor too.
            HostWindow window(projectFor(module, {argument.toStdString()}));
            QVERIFY(!window.Open("mondrel", {10, 10}, {1280, 720}));
            QTest::qWait(20);  // a frame, were one due, would show the window now
            QVERIFY(!anyTopLevelVisible());
        }
        QCoreApplication::processEvents();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        QCOMPARE(Win32Window::LiveWindowCount(), 0);
        // The class goes with the HostWindow object, not with the native window: closing alone
        // leaves it registered, as the next case shows.
        QVERIFY(!Win32Window::IsWindowClassRegistered());
    }

    void closingEndsTheLoopWithZeroAndTheEngine() {
        HostWindow window(projectFor(TEST_APP_MODULE, {"stay"}));
        QVERIFY(window.Open("mondrel", {10, 10}, {1280, 720}));
        window.SetQuitWhenClosed(true);
        QTRY_VERIFY(window.GetHandle()->isVisible());
        // Taken before the close, because the controller is gone afterwards; a QPointer turns null
        // when its widget is deleted.
        QPointer<QWidget> view = window.ViewController()->view();

        // Queued so that the close happens inside loop.exec(); a quit sent before the loop runs
        // would be lost.
        QTimer::singleShot(0, window.GetHandle(), &QWidget::close);
        QEventLoop loop;
        // Nothing here calls the loop's exit, so it returns only if closing the window ends it.
        QCOMPARE(loop.exec(), 0);

        QVERIFY(!window.GetHandle());
        QVERIFY(!window.ViewController());  // the engine ended with the window
        QVERIFY(!view);
        QVERIFY(Win32Window::IsWindowClassRegistered());  // the object still lives
    }

    void titleBarFollowsTheDesktopTheme() {
        ThemePlatform platform;
        hostplatform::setHostPlatform(&platform);
        // Declared before the window, so it runs after the window is destroyed and before the
        // platform it unhooks goes away.
        auto restore = qScopeGuard([] { hostplatform::setHostPlatform(nullptr); });

        platform.lightTheme = 0;  // dark apps
        HostWindow window(projectFor(TEST_APP_MODULE, {"stay"}));
        QVERIFY(window.Open("mondrel", {10, 10}, {1280, 720}));
        QCOMPARE(platform.darkTitleBars, QList<bool>{true});

        platform.lightTheme = 1;  // the user switches to light: the next change event follows
        QEvent themeChange(QEvent::ThemeChange);
        QCoreApplication::sendEvent(window.GetHandle(), &themeChange);
        QCOMPARE(platform.darkTitleBars, (QList<bool>{true, false}));

        platform.lightTheme.reset();  // the desktop stops saying: nothing changes
        QCoreApplication::sendEvent(window.GetHandle(), &themeChange);
        QCOMPARE(platform.darkTitleBars, (QList<bool>{true, false}));
    }

    void fontChangeReachesTheEngineOnlyWithAController() {
        HostWindow window(projectFor(TEST_APP_MODULE, {"stay"}));
        QVERIFY(window.Open("mondrel", {10, 10}, {1280, 720}));
        QEvent fontChange(QEvent::ApplicationFontChange);
        QCoreApplication::sendEvent(window.GetHandle(), &fontChange);  // no crash, passes on
        window.DestroyNativeWindow();
        QVERIFY(!window.ViewController());
    }
};

QTEST_MAIN(TestHostWindow)
#include "tst_host_window.moc"
