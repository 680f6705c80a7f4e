#include <QtTest>

#include <platform/portable_host_platform.h>
#include <support/test_environment.h>

using Scheme = std::optional<std::uint32_t>;
Q_DECLARE_METATYPE(Scheme)

class TestPortableHostPlatform : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment _env;

private slots:
    void colorSchemeBecomesTheLightThemeValue_data() {
        QTest::addColumn<Scheme>("scheme");
        QTest::addColumn<Scheme>("appsUseLightTheme");
        QTest::newRow("desktop says nothing") << Scheme() << Scheme();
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

    void argumentsThatAreNotTextArriveEmpty() {
        char program[] = "mondrel";
        char plain[] = "b c";
        char broken[] = "\xff\xfe";
        char rupee[] = "\xe2\x82\xb9";
        char* argv[] = {program, plain, broken, rupee, nullptr};
        hostplatform::setProgramArguments(4, argv);
        hostplatform::PortableHostPlatform platform;
        const auto args = platform.commandLineArguments();
        QVERIFY(args);
        QCOMPARE(args->size(), size_t(4));
        QCOMPARE((*args)[1], std::u16string(u"b c"));
        QCOMPARE((*args)[2], std::u16string());
        QCOMPARE((*args)[3], std::u16string(u"₹"));
        QVERIFY(platform.attachToParentConsole());  // the console is inherited
    }
};

QTEST_GUILESS_MAIN(TestPortableHostPlatform)
#include "tst_portable_host_platform.moc"
