// Preferences: typed reads of stored values, both in the test scope's INI file and in the
// program's own JSON file (which lies apart from mondrel.conf and survives no clear()).
#include "core/state/preferences.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <limits>
#include <optional>


// Runs one set of typed writes and reads against two kinds of settings file, then feeds the
// program's own format damaged and hand-written content. Which file the static Preferences calls
// reach depends on the default format and path of QSettings, which are shared by the whole
// process. The tests of the program's format therefore set both first and put the INI format back
// at the end. Each test that stores values makes its own temporary environment.
class TestPreferences : public QObject {
    Q_OBJECT

    static void roundTrips() {
        using state::Preferences;
        Preferences::setInt("n", 5);
        Preferences::setBool("b", true);
        // Quotes and a comma inside an entry show that entries are kept apart by more than a plain
        // split at commas.
        Preferences::setStringList("hold", {"{\"a\":1,\"b\":\"x, y\"}", "second"});
        // Lists of one entry and of none are the hard cases in an INI file, where QSettings by
        // itself does not give back a one-entry list as a list.
        Preferences::setStringList("one", {"only"});
        Preferences::setStringList("none", {});
        Preferences::setString("s", "5");
        Preferences::setString("word", "dark");
        QCOMPARE(Preferences::getInt("n"), std::optional<int>(5));
        QCOMPARE(Preferences::getBool("b"), std::optional<bool>(true));
        QCOMPARE(Preferences::getStringList("hold"), std::optional<QStringList>({"{\"a\":1,\"b\":\"x, y\"}", "second"}));
        QCOMPARE(Preferences::getStringList("one"), std::optional<QStringList>(QStringList{"only"}));
        // A stored empty list reads as present and empty, not as absent.
        QCOMPARE(Preferences::getStringList("none"), std::optional<QStringList>(QStringList{}));
        QCOMPARE(Preferences::getString("s"), std::optional<QString>("5"));
        // Text is converted when it spells a number: "5" reads as 5, while "dark" reads as absent,
        // as does a list read as a string.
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
        // The format has to be installed before setPath, because the path is set for whatever
        // defaultFormat() returns at that moment.
        state::Preferences::installProgramFormat();
        QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, env.home() + "/.config");
        QVERIFY(QSettings().fileName().endsWith("/mondrel.prefs"));
        roundTrips();
        // clear() leaves the settings file beside it alone.
        const QString conf = QFileInfo(QSettings().fileName()).path() + "/mondrel.conf";
        {
            // The inner block matters: the destructor of QSettings writes the value to disk before
            // clear() runs.
            QSettings c(conf, QSettings::IniFormat);
            c.setValue("api_base_url", "http://127.0.0.1:1");
        }
        state::Preferences::setString("theme_mode", "dark");
        state::Preferences::clear();
        QCOMPARE(QSettings(conf, QSettings::IniFormat).value("api_base_url").toString(), QStringLiteral("http://127.0.0.1:1"));
        // A damaged file fails the read instead of reading nothing.
        {
            // Opening with WriteOnly empties the file first, and the end of the block closes it,
            // so the read below meets just this broken text.
            QFile f(QSettings().fileName());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{ not json");
        }
        QVERIFY_THROWS_EXCEPTION(state::PreferencesError, state::Preferences::getString("theme_mode"));
        QSettings::setDefaultFormat(QSettings::IniFormat);
    }

    // A hand-edited file may hold numbers no integer type holds: they read as absent.
    void numbersOutsideTheirTypeReadAsAbsent_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<std::optional<int>>("asInt");
        QTest::addColumn<std::optional<qint64>>("asInt64");
        QTest::newRow("in both") << QByteArray("-7") << std::optional<int>(-7) << std::optional<qint64>(-7);
        // 3e9 is above the largest int, 2147483647, but well within qint64, so only the int read
        // is absent.
        QTest::newRow("past int") << QByteArray("3e9") << std::optional<int>() << std::optional<qint64>(3000000000);
        QTest::newRow("past qint64") << QByteArray("9.3e18") << std::optional<int>() << std::optional<qint64>();
        // One more than the largest qint64. As a double that largest value rounds up to 2^63
        // itself, so a check with "not greater than" would let this row through.
        QTest::newRow("2^63") << QByteArray("9223372036854775808") << std::optional<int>() << std::optional<qint64>();
        // The lower bound does belong to the range: -2^63 is a valid qint64 and exact as a double.
        QTest::newRow("lowest qint64") << QByteArray("-9223372036854775808") << std::optional<int>()
                                       << std::optional<qint64>(std::numeric_limits<qint64>::min());
        QTest::newRow("huge") << QByteArray("1e300") << std::optional<int>() << std::optional<qint64>();
        // A fraction is neither rounded nor cut to 2.
        QTest::newRow("fraction") << QByteArray("2.5") << std::optional<int>() << std::optional<qint64>();
        QTest::newRow("text past int") << QByteArray("\"99999999999\"") << std::optional<int>()
                                       << std::optional<qint64>(99999999999);
    }
    void numbersOutsideTheirTypeReadAsAbsent() {
        QFETCH(QByteArray, stored);
        QFETCH(std::optional<int>, asInt);
        QFETCH(std::optional<qint64>, asInt64);
        testsupport::TestEnvironment env;
        state::Preferences::installProgramFormat();
        QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, env.home() + "/.config");
        {
            QFile f(QSettings().fileName());
            // QFile does not create folders, so the settings folder has to exist before the open.
            QVERIFY(QDir().mkpath(QFileInfo(f).path()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The bytes go in as they are, giving {"n": 3e9} for a number; the text row brings its
            // own quotes.
            f.write("{\"n\": " + stored + "}");
        }
        QCOMPARE(state::Preferences::getInt("n"), asInt);
        QCOMPARE(state::Preferences::getInt64("n"), asInt64);
        QSettings::setDefaultFormat(QSettings::IniFormat);
    }
};

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
