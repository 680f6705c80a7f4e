// The keychain secure store against a real Secret Service: a private D-Bus session with a
// fresh keyring in the test's temporary home, never the user's own keychain.
#include <QtTest>

#include <plugins/keychain_secure_storage.h>
#include <support/test_environment.h>

#include <QCoroTask>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Runs the event loop until the task ends and hands back its result. The task is moved because
// QCoro tasks cannot be copied.
template <class T>
T await(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

} // namespace

// The two daemons are started once and serve every test, so the keyring's content carries over
// from one test to the next. That is why tests that store something end by removing it.
class TestKeychainSecureStorage : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment _env;
    QProcess _bus;
    QProcess _keyring;

    std::shared_ptr<plugins::KeychainSecureStorage> makeStore(const QString& service = "mondrel-tests") {
        return std::make_shared<plugins::KeychainSecureStorage>(service);
    }

private slots:
    void initTestCase() {
        const QString busDaemon = QStandardPaths::findExecutable("dbus-daemon");
        const QString keyringDaemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
        if (busDaemon.isEmpty() || keyringDaemon.isEmpty())
            QSKIP("needs dbus-daemon and gnome-keyring-daemon");

        // Child processes inherit the environment as it is when they start, so this has to come
        // before both daemons.
        qputenv("XDG_RUNTIME_DIR", _env.home().toUtf8());
        // With --nofork the daemon stays our direct child, so terminating the QProcess ends it.
        // The address goes to descriptor 1, standard output, where it is read below.
        _bus.start(busDaemon, {"--session", "--nofork", "--print-address=1"});
        QVERIFY(_bus.waitForStarted());
        // Waits for a whole line, since a started process need not have printed its address yet.
        QTRY_VERIFY(_bus.canReadLine());
        const QByteArray address = _bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // Must be set before the keyring daemon starts and before the first store is used, so that
        // both meet on the private bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        _keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _keyring.start(keyringDaemon, {"--foreground", "--unlock", "--components=secrets"});
        QVERIFY(_keyring.waitForStarted());
        // The keyring is made with a throw-away password; it lives in the temporary home.
        _keyring.write(QUuid::createUuid().toByteArray(QUuid::Id128));
        // The daemon reads the password from standard input up to its end, so the unlock completes
        // only once the channel is closed.
        _keyring.closeWriteChannel();
        QTest::qWait(300);  // the daemon claims its bus name
    }

    void cleanupTestCase() {
        // The keyring goes first because it is a client of the bus.
        for (QProcess* p : {&_keyring, &_bus}) {
            // Also covers daemons that were never started because the tests were skipped.
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(3000)) p->kill();
        }
    }

    void writesReadsAndRemoves() {
        auto store = makeStore();
        // A missing key reads as nullopt, which differs from a stored empty string.
        QCOMPARE(await(store->read("token")), std::optional<QString>());
        await(store->write("token", "abc"));
        await(store->write("user", "{\"id\":1}"));
        QCOMPARE(await(store->read("token")), std::optional<QString>("abc"));
        await(store->write("token", "def"));  // replaces
        QCOMPARE(await(store->read("token")), std::optional<QString>("def"));
        await(store->remove("token"));
        QCOMPARE(await(store->read("token")), std::optional<QString>());
        QCOMPARE(await(store->read("user")), std::optional<QString>("{\"id\":1}"));
        await(store->removeAll());
    }

    void removeAllDeletesWhatEarlierRunsWrote() {
        {
            // Destroyed at the end of this block, so the later store shares only the service name
            // with it and must learn the keys from the keychain.
            auto earlier = makeStore();
            await(earlier->write("token", "t"));
            await(earlier->write("user", "u"));
            await(earlier->write("extra", "x"));
        }
        auto later = makeStore();  // a new process would start with nothing in memory
        await(later->removeAll());
        for (const char* key : {"token", "user", "extra"})
            QCOMPARE(await(later->read(key)), std::optional<QString>());
        await(later->removeAll());  // nothing left: still fine
    }

    void operationsStartedTogetherKeepEveryKey() {
        auto store = makeStore();
        // Not awaited one by one: each write's update of the key list must see the others'.
        auto a = store->write("a", "1");
        auto b = store->write("b", "2");
        auto c = store->write("c", "3");
        QCoro::waitFor(std::move(a));
        QCoro::waitFor(std::move(b));
        QCoro::waitFor(std::move(c));
        // A key lost from the list by overlapping writes would survive this call, and its read
        // below would still return a value.
        await(store->removeAll());
        QCOMPARE(await(store->read("a")), std::optional<QString>());
        QCOMPARE(await(store->read("b")), std::optional<QString>());
        QCOMPARE(await(store->read("c")), std::optional<QString>());
    }

    void servicesAreSeparate() {
        auto ours = makeStore("mondrel-tests");
        auto other = makeStore("mondrel-tests-other");
        await(other->write("token", "theirs"));
        // The same key under two services: removing everything from one must leave the other's
        // "theirs" in place.
        await(ours->write("token", "ours"));
        await(ours->removeAll());
        QCOMPARE(await(other->read("token")), std::optional<QString>("theirs"));
        await(other->removeAll());
    }

    void reservedAndEmptyKeysAreRefused() {
        auto store = makeStore();
        // The tasks are not awaited here, so the exception has to leave the call itself rather
        // than wait inside the returned task.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, store->write("", "x"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, store->read(""));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 store->write(plugins::KeychainSecureStorage::kIndexKey, "[]"));
    }
};

QTEST_GUILESS_MAIN(TestKeychainSecureStorage)
#include "tst_keychain_secure_storage.moc"
