// Runs the built program the way a user does: from a folder holding `mondrel` and its
// "data" folder, with a test application module in place of the real one.
#include <QtTest>

#include <support/test_environment.h>

#include <QProcess>

// Each case lays out a folder of its own with install(), runs the program there to its end with
// run(), and judges it by the exit code and by what the program and its module printed.
class TestMondrelExitCodes : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment _env;

    struct Run {
        // Stays -1 when the program did not start, did not finish in time or crashed, so it cannot
        // be taken for the 0 or 1 that the cases expect.
        int exitCode = -1;
        QString output;
    };

    // Lays out <dir>/mondrel with <dir>/data/libapp.so taken from `module` (none: no module).
    QString install(const QString& module) {
        // A new number for each call gives a new folder; QFile::copy and QFile::link refuse to
        // replace an existing file.
        static int n = 0;
        const QString dir = _env.home() + QStringLiteral("/install%1").arg(++n);
        QDir().mkpath(dir + "/data");
        // A copy, not a link: the program finds its data folder beside its own file.
        if (!QFile::copy(MONDREL_EXECUTABLE, dir + "/mondrel")) return {};
        QFile::setPermissions(dir + "/mondrel", QFile::permissions(MONDREL_EXECUTABLE));
        if (!module.isEmpty() && !QFile::link(module, dir + "/data/libapp.so")) return {};
        return dir;
    }

    Run run(const QString& dir, const QStringList& args, const QMap<QString, QString>& env = {}) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // This Qt platform opens windows without a display.
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("LD_LIBRARY_PATH", MONDREL_LIBRARY_PATH);
        // Goes in last, so a case can override the two settings above.
        for (auto it = env.begin(); it != env.end(); ++it) e.insert(it.key(), it.value());
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(dir + "/mondrel", args);
        Run r;
        // Also false when the program could not be started. The second wait lets a killed program
        // end before the QProcess is destroyed; its output is not kept.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        // exitCode() means nothing after a crash, so a crash counts as -1.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.output = QString::fromUtf8(p.readAll());
        return r;
    }

private slots:
    void closingTheWindowExitsWithZero() {
        const QString dir = install(TEST_APP_MODULE);
        QVERIFY(!dir.isEmpty());
        const Run r = run(dir, {"quit-when-shown", "b c"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        // The brackets show that "b c" arrives as one argument, its space kept.
        QVERIFY2(r.output.contains("arguments: [quit-when-shown] [b c]"), qPrintable(r.output));
        // Every plug-in registered, once and in order, before the application starts and
        // before anything shows.
        QVERIFY2(r.output.contains("registrars: connectivity secure_storage objectbox permissions "
                                   "bluetooth_printer printing share url_launcher\n"),
                 qPrintable(r.output));
        QVERIFY(r.output.contains("visible at entry: no"));
        QVERIFY(r.output.contains("title: mondrel"));
        QVERIFY2(r.output.contains("physical: 10,10 1280x720"), qPrintable(r.output));
    }

    void windowScalesWithTheScreen_data() {
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("physical");
        QTest::newRow("1.0") << "1" << "physical: 10,10 1280x720";
        // 15 is 10 x 1.5, and 1920x1080 is 1280x720 with both sides times 1.5.
        QTest::newRow("1.5") << "1.5" << "physical: 15,15 1920x1080";
    }
    void windowScalesWithTheScreen() {
        QFETCH(QString, factor);
        QFETCH(QString, physical);
        const QString dir = install(TEST_APP_MODULE);
        const Run r = run(dir, {"quit-when-shown"}, {{"QT_SCALE_FACTOR", factor}});
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QVERIFY2(r.output.contains(physical), qPrintable(r.output));
    }

    void modulesThatCannotStartExitWithOne_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("argument");
        // With an empty path install() links nothing, and the data folder stays empty.
        QTest::newRow("missing module") << QString() << "quit-when-shown";
        QTest::newRow("module without entry") << QString(TEST_NO_ENTRY_MODULE) << "quit-when-shown";
        QTest::newRow("entry fails") << QString(TEST_APP_MODULE) << "fail";
        // An exception that nobody caught would end the program by abort, which run() reports as
        // -1 and not as the wanted 1.
        QTest::newRow("entry throws") << QString(TEST_APP_MODULE) << "throw";
    }
    void modulesThatCannotStartExitWithOne() {
        QFETCH(QString, module);
        QFETCH(QString, argument);
        const QString dir = install(module);
        QVERIFY(!dir.isEmpty());
        const Run r = run(dir, {argument});
        QVERIFY2(r.exitCode == 1, qPrintable(r.output));
        QVERIFY2(!r.output.contains("title:"), qPrintable(r.output));  // the window never showed
    }
};

QTEST_GUILESS_MAIN(TestMondrelExitCodes)
#include "tst_mondrel_exit_codes.moc"
