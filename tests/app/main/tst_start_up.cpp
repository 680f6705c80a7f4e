// The start-up: steps in order, each finished before the next; a failing step stops it and the
// entry reports failure (the host then exits with 1); the program's steps open "/", refuse a
// damaged or foreign store, and refuse a second copy of the program on the same store.
#include "main/start_up.h"
#include "main/mondrel_app.h"

#include "core/device/device_info.h"
#include "core/navigation/navigator.h"
#include "core/objectbox/entities/entities.h"
#include "core/objectbox/object_box_store.h"
#include "objectbox.g.h"
#include "core/state/preferences.h"
#include "core/state/provider.h"
#include "core/api/api_client.h"
#include "support/fake_secure_storage.h"
#include "support/fake_server.h"
#include "support/test_environment.h"
#include "app/core/objectbox/entity_test_support.h"

#include <engine/app_entry.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <cstdio>
#include <stdexcept>

namespace {

// Set (to the organisation name) in the environment of the test program started as a second copy.
constexpr const char* kSecondCopy = "MONDREL_TEST_SECOND_COPY";

class FakeHost : public engine::AppHost {
public:
    QWidget* view() override { return &_view; }
    void setRootWidget(QWidget* root) { _root.reset(root); }
    int argumentCount() const override { return 0; }
    const char* argument(int) const override { return ""; }
    QWidget* root() const { return _root.get(); }

private:
    QWidget _view;
    std::unique_ptr<QWidget> _root;
};

// Awaitable steps that suspend on the event loop before they finish.
QCoro::Task<void> asyncStep(QStringList* log, QString name, bool fail) {
    log->append(name + ":start");
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (fail) throw std::runtime_error(name.toStdString() + " failed");
    log->append(name + ":end");
}

// The HTTP status of a GET (200 when it succeeds); never throws, so waiting for it cannot hang.
QCoro::Task<int> statusOf(QString path) {
    try {
        co_await ApiClient::instance().get(path);
        co_return 200;
    } catch (const ApiException& e) {
        co_return e.statusCode;
    }
}

appmain::StartUpSteps recordingSteps(QStringList* log, const QString& failing = {}) {
    appmain::StartUpSteps s;
    s.initBinding = [log] { log->append("binding"); };
    s.makeContainer = [log] { log->append("container"); };
    s.initStore = [log, failing] { return asyncStep(log, "store", failing == "store"); };
    s.initDevice = [log, failing] { return asyncStep(log, "device", failing == "device"); };
    s.handNavigatorKey = [log] { log->append("navigator"); };
    s.runApp = [log] { log->append("app"); };
    s.storeFolder = [] { return QStringLiteral("/srv/shop/objectbox"); };
    return s;
}

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    void stepsRunInOrder() {
        QStringList log;
        QCOMPARE(appmain::runStartUp(recordingSteps(&log)), 0);
        QCOMPARE(log, QStringList({"binding", "container", "store:start", "store:end", "device:start", "device:end",
                                   "navigator", "app"}));
    }

    // A failing step stops the start-up and its reason is shown; a failure of the store step
    // names the store's folder and says its data is kept.
    void failureStopsTheStartUp_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("namesTheStore");
        QTest::newRow("store") << "store" << QStringList({"binding", "container", "store:start"}) << true;
        QTest::newRow("device") << "device"
                                << QStringList({"binding", "container", "store:start", "store:end", "device:start"})
                                << false;
    }
    void failureStopsTheStartUp() {
        QFETCH(QString, failing);
        QFETCH(QStringList, expected);
        QFETCH(bool, namesTheStore);
        QStringList log;
        auto steps = recordingSteps(&log, failing);
        QStringList shown;
        steps.showFailure = [&shown](const QString& text) { shown << text; };
        QCOMPARE(appmain::runStartUp(steps), 1);
        QCOMPARE(log, expected);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(failing + " failed"), qPrintable(shown[0]));
        QCOMPARE(shown[0].contains(QDir::toNativeSeparators("/srv/shop/objectbox")), namesTheStore);
        QCOMPARE(shown[0].contains("kept untouched"), namesTheStore);
    }

    // The program's own steps (but the test's preference scope): the store step fails while its
    // folder cannot be made, and succeeds once it can; then MondrelApp shows "/".
    void programStepsWithTheRealStore() {
        testsupport::TestEnvironment env;
        testsupport::FakePluginRegistry plugins;  // the screens' session reads a fake secure store
        DeviceInfo::resetForTesting();
        FakeHost host;
        auto steps = appmain::programSteps(&host);
        steps.initBinding = [] {};

        const QString storeDir = ObjectBoxStore::dbDirectory();
        QVERIFY(storeDir.startsWith(env.home()));
        QDir().mkpath(QFileInfo(storeDir).path());
        {
            QFile blocker(storeDir);  // a file where the store's folder belongs
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        QStringList shown;
        steps.showFailure = [&shown](const QString& text) { shown << text; };
        QCOMPARE(appmain::runStartUp(steps), 1);
        QVERIFY(!host.root());
        QVERIFY(!DeviceInfo::deviceId());  // the device step never ran
        QVERIFY(QFile::remove(storeDir));

        // A store whose data file was cut short (a full disk, a copy broken off) is refused,
        // not mapped, and the reason shown; the file stays as it was.
        {
            auto store = QCoro::waitFor(openStore(storeDir));
            for (int i = 0; i < 300; ++i) {
                CustomerEntity c{.uuid = QString("c-%1").arg(i), .name = QString(100, 'n'), .phone = "", .deviceId = "d"};
                store->box<CustomerEntity>().put(c);
            }
            store->close();
        }
        QFile data(storeDir + "/data.mdb");
        QVERIFY(data.resize(data.size() / 2));
        QVERIFY(data.open(QIODevice::ReadOnly));
        const QByteArray cut = data.readAll();
        data.close();
        shown.clear();
        QCOMPARE(appmain::runStartUp(steps), 1);
        QVERIFY(!host.root());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains("cut short") && shown[0].contains(QDir::toNativeSeparators(storeDir)) &&
                     shown[0].contains("kept untouched"),
                 qPrintable(shown[0]));
        QVERIFY(data.open(QIODevice::ReadOnly));
        QCOMPARE(data.readAll(), cut);
        data.close();
        QVERIFY(QDir(storeDir).removeRecursively());

        // Another program's data file in the store folder is refused the same way, and kept.
        for (const bool plainLmdb : {true, false}) {
            storetest::writeForeignStore(storeDir, plainLmdb);
            QVERIFY(data.open(QIODevice::ReadOnly));
            const QByteArray foreign = data.readAll();
            data.close();
            shown.clear();
            QCOMPARE(appmain::runStartUp(steps), 1);
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].contains("another program's data") && shown[0].contains(QDir::toNativeSeparators(storeDir)),
                     qPrintable(shown[0]));
            QVERIFY(data.open(QIODevice::ReadOnly));
            QCOMPARE(data.readAll(), foreign);
            data.close();
            QVERIFY(QDir(storeDir).removeRecursively());
        }

        QCOMPARE(appmain::runStartUp(steps), 0);
        QVERIFY(ObjectBoxStore::isOpen());

        // A second copy of the program on this store is refused before it touches the store: it
        // says why, naming the folder, and ends with 1; this copy keeps its store.
        {
            CustomerEntity first{.uuid = "first", .name = "First", .phone = "", .deviceId = "d"};
            ObjectBoxStore::store().box<CustomerEntity>().put(first);
            QVERIFY(data.open(QIODevice::ReadOnly));
            const QByteArray before = data.readAll();
            data.close();
            QProcess second;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(kSecondCopy, QCoreApplication::organizationName());
            second.setProcessEnvironment(environment);
            second.setProcessChannelMode(QProcess::MergedChannels);
            second.start(QCoreApplication::applicationFilePath(), QStringList());
            QVERIFY(second.waitForFinished(60000));
            const QString said = QString::fromUtf8(second.readAll());
            QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 1, qPrintable(said));
            QVERIFY2(said.contains("in use by another running copy") && said.contains(QDir::toNativeSeparators(storeDir)),
                     qPrintable(said));
            QVERIFY(data.open(QIODevice::ReadOnly));
            QCOMPARE(data.readAll(), before);
            data.close();
            CustomerEntity later{.uuid = "second", .name = "Second", .phone = "", .deviceId = "d"};
            ObjectBoxStore::store().box<CustomerEntity>().put(later);
            QCOMPARE(ObjectBoxStore::store().box<CustomerEntity>().count(), uint64_t(2));
        }
        QVERIFY(DeviceInfo::deviceId());
        auto* app = qobject_cast<MondrelApp*>(host.root());
        QVERIFY(app);
        QCOMPARE(navigation::rootNavigatorKey().currentState(), app->navigator());
        QCOMPARE(app->navigator()->currentRouteName(), QStringLiteral("/"));

        // The navigator was handed to the API client: a 401 leaves "/login" alone on the stack.
        testsupport::FakeServer server;
        QVERIFY(server.listen());
        ApiClient::instance().setBaseUrl(server.baseUrl());
        plugins.secureStorage().values().insert("token", "revoked-token");
        app->navigator()->pushNamed("/sync");
        app->navigator()->pushNamed("/shop/units");
        QCOMPARE(QCoro::waitFor(statusOf("/me")), 401);
        QTRY_COMPARE(app->navigator()->routeNames(), QStringList{"/login"});
        host.setRootWidget(nullptr);
        state::ProviderContainer::root().clear();
    }

    // Unreadable preferences end the start-up at the device step.
    void unreadablePreferencesStopTheStartUp() {
        testsupport::TestEnvironment env;
        DeviceInfo::resetForTesting();
        state::Preferences::installProgramFormat();
        const QSettings::Format programFormat = QSettings::defaultFormat();
        QSettings::setPath(programFormat, QSettings::UserScope, env.home() + "/.config");
        const QString file = QSettings().fileName();
        QVERIFY(file.startsWith(env.home()));
        QDir().mkpath(QFileInfo(file).path());
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{ not json");
        }
        FakeHost host;
        auto steps = appmain::programSteps(&host);
        steps.initBinding = [] {};
        steps.initStore = []() -> QCoro::Task<void> { co_return; };
        QStringList shown;
        steps.showFailure = [&shown](const QString& text) { shown << text; };
        QCOMPARE(appmain::runStartUp(steps), 1);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith("The program could not start") && shown[0].contains("preferences"), qPrintable(shown[0]));
        QVERIFY(!host.root());
        QSettings::setDefaultFormat(QSettings::IniFormat);
    }
};

// The test program started again as a second copy of the program (see
// programStepsWithTheRealStore): the program's steps on the folders of the environment it was
// given, the failure printed where the program shows it in a message window.
int runAsSecondCopy(const QString& organization) {
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(QStringLiteral("mondrel"));
    testsupport::FakePluginRegistry plugins;
    FakeHost host;
    auto steps = appmain::programSteps(&host);
    steps.initBinding = [] {};
    steps.showFailure = [](const QString& text) {
        std::printf("%s\n", text.toUtf8().constData());
        std::fflush(stdout);
    };
    const int code = appmain::runStartUp(steps);
    host.setRootWidget(nullptr);
    state::ProviderContainer::root().clear();
    return code;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (qEnvironmentVariableIsSet(kSecondCopy)) return runAsSecondCopy(qEnvironmentVariable(kSecondCopy));
    TestStartUp test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_start_up.moc"
