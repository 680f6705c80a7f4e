/*
 * Checks how the desktop's color scheme becomes a light-theme value, in which order ConnectConsole
 * tries for a console, and how program arguments become UTF-16 text. The first two are tables of
 * cases. For the console, a recording platform gives preset answers and logs the calls, so a case
 * compares the whole sequence and no real console is opened.
 */
#include <QtTest>

#include <platform/portable_host_platform.h>
#include <startup.h>
#include <support/test_environment.h>

using Scheme = std::optional<std::uint32_t>;
// Lets the optional travel through the test tables: addColumn and QFETCH need a type known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(Scheme)

namespace {

// Records the console calls that the start-up makes.
class ConsolePlatform : public hostplatform::PortableHostPlatform {
public:
    bool parentConsole = false;
    bool debugger = false;
    bool canAllocate = true;
    QStringList calls;

    // The call is logged before the answer is given, so a refused attempt shows in the list too.
    bool attachToParentConsole() override { calls << "attach"; return parentConsole; }
    bool isDebuggerPresent() override { calls << "debugger?"; return debugger; }
    bool allocateConsole() override { calls << "allocate"; return canAllocate; }
    bool reopenOnConsole(std::FILE* stream) override {
        calls << (stream == stdout ? "reopen stdout" : "reopen stderr");
        return true;
    }
};

} // namespace

class TestPortableHostPlatform : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment _env;

private slots:
    void colorSchemeBecomesTheLightThemeValue_data() {
        QTest::addColumn<Scheme>("scheme");
        QTest::addColumn<Scheme>("appsUseLightTheme");
        QTest::newRow("desktop says nothing") << Scheme() << Scheme();
        // A value of 0 and no value at all both come out empty, while 1 (dark) becomes 0 and 2
        // (light) becomes 1.
        QTest::newRow("no preference") << Scheme(0) << Scheme();
        QTest::newRow("prefers dark") << Scheme(1) << Scheme(0);
        QTest::newRow("prefers light") << Scheme(2) << Scheme(1);
        QTest::newRow("unknown value") << Scheme(7) << Scheme();
    }
    void colorSchemeBecomesTheLightThemeValue() {
        QFETCH(Scheme, scheme);
        QFETCH(Scheme, appsUseLightTheme);
        QCOMPARE(hostplatform::AppsUseLightThemeFromColorScheme(scheme), appsUseLightTheme);
    }

    void consoleIsAttachedOrOpenedOnlyUnderADebugger_data() {
        QTest::addColumn<bool>("parentConsole");
        QTest::addColumn<bool>("debugger");
        QTest::addColumn<bool>("canAllocate");
        QTest::addColumn<QStringList>("calls");
        // The debugger is set here as well, yet the list stops at "attach": a parent console ends
        // the search.
        QTest::newRow("started from a console") << true << true << true << QStringList{"attach"};
        QTest::newRow("from the desktop") << false << false << true << QStringList{"attach", "debugger?"};
        QTest::newRow("under a debugger")
            << false << true << true
            << QStringList{"attach", "debugger?", "allocate", "reopen stdout", "reopen stderr"};
        QTest::newRow("no console to be had")
            << false << true << false << QStringList{"attach", "debugger?", "allocate"};
    }
    void consoleIsAttachedOrOpenedOnlyUnderADebugger() {
        QFETCH(bool, parentConsole);
        QFETCH(bool, debugger);
        QFETCH(bool, canAllocate);
        QFETCH(QStringList, calls);
        ConsolePlatform platform;
        platform.parentConsole = parentConsole;
        platform.debugger = debugger;
        platform.canAllocate = canAllocate;
        ConnectConsole(platform);
        QCOMPARE(platform.calls, calls);
    }

    void argumentsThatAreNotTextArriveEmpty() {
        char program[] = "mondrel";
        char plain[] = "b c";
        char broken[] = "\xff\xfe";
        char rupee[] = "\xe2\x82\xb9";
        // Laid out as main receives it: the closing null is not counted in the 4.
        char* argv[] = {program, plain, broken, rupee, nullptr};
        hostplatform::setProgramArguments(4, argv);
        hostplatform::PortableHostPlatform platform;
        const auto args = platform.commandLineArguments();
        QVERIFY(args);
        QCOMPARE(args->size(), size_t(4));
        QCOMPARE((*args)[1], std::u16string(u"b c"));
        // The argument that is not valid UTF-8 keeps its place as empty text, so the one after it
        // is still found at 3.
        QCOMPARE((*args)[2], std::u16string());
        QCOMPARE((*args)[3], std::u16string(u"₹"));
        QVERIFY(platform.attachToParentConsole());  // the console is inherited
    }
};

QTEST_GUILESS_MAIN(TestPortableHostPlatform)
#include "tst_portable_host_platform.moc"
