/*
 * Runs engine::Engine and engine::ViewController on real module libraries, and on paths that hold
 * none, to pin down how a start succeeds or fails. Tests describe a start with projectFor and read
 * the outcome from load, run, hasRun, errorString and the engine's view. The first start argument
 * picks what the test module does, so one library serves for failing, throwing and staying up.
 * Frame callbacks arrive through the event loop, which those tests turn themselves.
 */
#include <QtTest>

#include <engine/engine.h>
#include <engine/view_controller.h>
#include <support/test_environment.h>

#include <QLabel>
#include <QTemporaryDir>

namespace {

engine::EngineProject projectFor(const QString& module, std::vector<std::string> args = {}) {
    engine::EngineProject p;
    p.assetsPath = "data/assets";
    p.icuDataPath = "data/icudtl.dat";
    p.appModulePath = module;
    p.entrypointArguments = std::move(args);
    return p;
}

} // namespace

class TestEngine : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment _env;

private slots:
    void modulesThatCannotStart_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("error");
        const QString notALibrary = _env.home() + "/libapp.so";
        QFile f(notALibrary);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a shared library");
        f.close();
        QTest::newRow("missing") << (_env.home() + "/missing/libapp.so") << "" << false << "not found";
        QTest::newRow("empty path") << QString() << "" << false << "not found";
        QTest::newRow("not a library") << notALibrary << "" << false << "cannot be loaded";
        QTest::newRow("no entry") << QString(TEST_NO_ENTRY_MODULE) << "" << false << "has no entry";
        // From this row on the library loads and its entry is found, so load succeeds and the
        // failure comes only from running the entry. An exception must not leave run; its text has
        // to appear in errorString.
        QTest::newRow("entry fails") << QString(TEST_APP_MODULE) << "fail" << true << "failed with 1";
        QTest::newRow("entry throws") << QString(TEST_APP_MODULE) << "throw" << true << "module refuses to start";
    }
    void modulesThatCannotStart() {
        QFETCH(QString, module);
        QFETCH(QString, argument);
        QFETCH(bool, loads);
        QFETCH(QString, error);
        // Rows without an argument still pass one, an empty string, which the test module treats
        // like any unknown mode.
        engine::Engine e(projectFor(module, {argument.toStdString()}));
        QCOMPARE(e.load(), loads);
        QVERIFY(!e.run());
        // hasRun stays false even in the rows where the entry was called but failed.
        QVERIFY(!e.hasRun());
        QVERIFY2(e.errorString().contains(error), qPrintable(e.errorString()));

        engine::ViewController controller(640, 480, projectFor(module, {argument.toStdString()}));
        // The controller keeps its engine and view whenever the module loads, so a failing entry
        // alone does not take them away.
        QCOMPARE(controller.engine() != nullptr, loads);
        QCOMPARE(controller.view() != nullptr, loads);
    }

    void runsEntryOnceWithArguments() {
        // "stay" is no mode the module knows, so it shows its label and returns 0. The blank in "b
        // c" must not split it, and the empty last argument must still count.
        engine::Engine e(projectFor(TEST_APP_MODULE, {"stay", "b c", ""}));
        QVERIFY2(e.run(), qPrintable(e.errorString()));
        QVERIFY(e.hasRun());
        QCOMPARE(e.argumentCount(), 3);
        QCOMPARE(QString(e.argument(1)), QString("b c"));
        QCOMPARE(QString(e.argument(2)), QString());
        QCOMPARE(QString(e.argument(3)), QString());  // out of range: empty, never a crash
        QWidget* root = e.view()->findChild<QLabel*>();
        QVERIFY(root);
        QVERIFY(e.run());  // a second run does not run the entry again
        QCOMPARE(e.view()->findChildren<QLabel*>().size(), 1);
    }

    void engineIsTheCurrentRegistryWhileItLives() {
        {
            engine::Engine e(projectFor(TEST_APP_MODULE));
            QCOMPARE(&engine::PluginRegistry::current(), &e.registry());
        }
        // Read after the inner scope, so no engine is alive here; current() still returns a
        // registry, and the next engine takes its place.
        engine::PluginRegistry& fallback = engine::PluginRegistry::current();
        engine::Engine other(projectFor(TEST_APP_MODULE));
        QVERIFY(&engine::PluginRegistry::current() != &fallback);
    }

    void nextFrameCallbackFiresOnceOnTheLoopAfterTheEntry() {
        engine::Engine e(projectFor(TEST_APP_MODULE, {"stay"}));
        int first = 0, second = 0;
        e.setNextFrameCallback([&] { ++first; });
        e.setNextFrameCallback([&] { ++second; });  // replaces the pending one
        QCoreApplication::processEvents();
        QCOMPARE(second, 0);  // no frame before the application has started
        QVERIFY(e.run());
        QCOMPARE(second, 0);  // never from inside a call
        // The callback needs a turn of the loop after run; the further turn below shows that it
        // fires once and is then forgotten.
        QTRY_COMPARE(second, 1);
        QCoreApplication::processEvents();
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);
    }

    void nextFrameCallbackDiesWithTheEngine() {
        int calls = 0;
        {
            engine::Engine e(projectFor(TEST_APP_MODULE, {"stay"}));
            QVERIFY(e.run());
            e.setNextFrameCallback([&] { ++calls; });
        }
        // The callback was still pending when the engine was destroyed, since the loop did not
        // turn in between.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(calls, 0);
    }
};

QTEST_MAIN(TestEngine)
#include "tst_engine.moc"
