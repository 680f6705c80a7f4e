// Preferences: typed reads of stored values, both in the test scope's INI file and in the
// program's own JSON file (which lies apart from mondrel.conf and survives no clear()).
#include "core/state/preferences.h"
#include "support/test_environment.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

class TestPreferences : public QObject {
    Q_OBJECT

    static void roundTrips() {
        using state::Preferences;
        Preferences::setInt("n", 5);
        Preferences::setBool("b", true);
        Preferences::setStringList("hold", {"{\"a\":1,\"b\":\"x, y\"}", "second"});
        Preferences::setStringList("one", {"only"});
        Preferences::setStringList("none", {});
        Preferences::setString("s", "5");
        Preferences::setString("word", "dark");
        QCOMPARE(Preferences::getInt("n"), std::optional<int>(5));
        QCOMPARE(Preferences::getBool("b"), std::optional<bool>(true));
        QCOMPARE(Preferences::getStringList("hold"), std::optional<QStringList>({"{\"a\":1,\"b\":\"x, y\"}", "second"}));
        QCOMPARE(Preferences::getStringList("one"), std::optional<QStringList>(QStringList{"only"}));
        QCOMPARE(Preferences::getStringList("none"), std::optional<QStringList>(QStringList{}));
        QCOMPARE(Preferences::getString("s"), std::optional<QString>("5"));
        QCOMPARE(Preferences::getInt("s"), std::optional<int>(5));
        QCOMPARE(Preferences::getInt("word"), std::nullopt);
        QCOMPARE(Preferences::getBool("word"), std::nullopt);
        QCOMPARE(Preferences::getString("hold"), std::nullopt);
        QCOMPARE(Preferences::getString("missing"), std::nullopt);
        Preferences::remove("n");
        QVERIFY(!Preferences::containsKey("n"));
        QVERIFY(Preferences::containsKey("b"));
        Preferences::clear();
        QVERIFY(!Preferences::containsKey("b"));
    }

private slots:
    void testScope() {
        testsupport::TestEnvironment env;
        roundTrips();
    }

    void programFile() {
        testsupport::TestEnvironment env;
        state::Preferences::installProgramFormat();
        QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, env.home() + "/.config");
        QVERIFY(QSettings().fileName().endsWith("/mondrel.prefs"));
        roundTrips();
        // clear() leaves the settings file beside it alone.
        const QString conf = QFileInfo(QSettings().fileName()).path() + "/mondrel.conf";
        {
            QSettings c(conf, QSettings::IniFormat);
            c.setValue("api_base_url", "http://127.0.0.1:1");
        }
        state::Preferences::setString("theme_mode", "dark");
        state::Preferences::clear();
        QCOMPARE(QSettings(conf, QSettings::IniFormat).value("api_base_url").toString(), QStringLiteral("http://127.0.0.1:1"));
        // A damaged file fails the read instead of reading nothing.
        {
            QFile f(QSettings().fileName());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{ not json");
        }
        QVERIFY_THROWS_EXCEPTION(state::PreferencesError, state::Preferences::getString("theme_mode"));
        QSettings::setDefaultFormat(QSettings::IniFormat);
    }
};

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
