// The store folder's claim: what a run that ended while writing left beside it goes at the
// first open, and a closed store lets go of the folder; a lock left by a run that ended never
// keeps a later one out, a running copy does; a folder that cannot be used says why.
#include "core/objectbox/object_box_store.h"
#include "support/await_task.h"
#include "support/test_environment.h"

#include <QtTest>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Set (to the organisation name) in the environment of the test program started as another
// copy of the program that holds the store folder (see holdTheStoreFolder).
constexpr const char* kHolder = "MONDREL_TEST_HOLD_STORE";

QString lockFile() { return ObjectBoxStore::dbDirectory() + ".lock"; }

// What the store's first open throws, or an empty text when it opens.
QString openFailure() {
    try {
        testsupport::awaitTask(ObjectBoxStore::init());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

class TestStoreLeftovers : public QObject {
    Q_OBJECT

    testsupport::TestEnvironment _env;

    static QStringList entries(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

private slots:
    // A pull's spill file left by a run that ended while writing it (a crash) goes at the first
    // open of the store, once no other copy of the program can be writing one; every other
    // file stays, and nothing goes while another copy holds the store folder.
    void firstOpenRemovesLeftoverSpillFiles() {
        const QString beside = QFileInfo(ObjectBoxStore::dbDirectory()).absolutePath();
        QVERIFY(QDir().mkpath(beside + "/pull-Folder.part")); // a folder, not a spill file
        const QStringList leftovers{"pull-aB3xYz.part", "pull-QwErTy.part"};
        const QStringList others{"pull-abc.part", "pull-aB3xYz.part.bak", "pull-notes.txt", "xpull-aB3xYz.part"};
        for (const QString& name : leftovers + others) {
            QFile file(beside + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\"data\": [");
        }
        {
            QLockFile otherCopy(ObjectBoxStore::dbDirectory() + ".lock");
            QVERIFY(otherCopy.tryLock(0));
            const QStringList planted = entries(beside);
            try {
                testsupport::awaitTask(ObjectBoxStore::init());
                QFAIL("the store opened while another copy held its folder");
            } catch (const objectstore::StoreException& e) {
                QCOMPARE(e.code(), objectstore::StoreError::AlreadyOpen);
            }
            QCOMPARE(entries(beside), planted);
        }

        testsupport::awaitTask(ObjectBoxStore::init());
        QVERIFY(ObjectBoxStore::isOpen());
        QStringList kept = entries(beside);
        for (const QString& name : leftovers) QVERIFY2(!kept.contains(name), qPrintable(name));
        for (const QString& name : others) QVERIFY2(kept.contains(name), qPrintable(name));
        QVERIFY(kept.contains("pull-Folder.part"));
        QVERIFY(kept.contains("objectbox"));
    }

    // Closing lets go of the store folder: another copy may claim it, and so may this run.
    void closeLetsGoOfTheFolder() {
        testsupport::awaitTask(ObjectBoxStore::init());
        ObjectBoxStore::close();
        QVERIFY(!ObjectBoxStore::isOpen());
        QVERIFY(!QFile::exists(ObjectBoxStore::dbDirectory() + ".lock"));
        {
            QLockFile otherCopy(ObjectBoxStore::dbDirectory() + ".lock");
            QVERIFY(otherCopy.tryLock(0));
        }
        testsupport::awaitTask(ObjectBoxStore::init());
        QVERIFY(ObjectBoxStore::isOpen());
        ObjectBoxStore::close(); // before the temporary home goes
    }

    // Another running copy that holds the store folder keeps this run out, with the message the
    // user is shown. Killed (kill -9: it lets go of nothing and its lock file stays), it keeps
    // nobody out: this run takes the folder, and what takes it does runs (its spill files go).
    void aKilledCopyLeavesNoLock() {
        QProcess other;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kHolder, QCoreApplication::organizationName());
        other.setProcessEnvironment(environment);
        other.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(other.waitForStarted(60000));
        while (!other.canReadLine() && other.state() == QProcess::Running) other.waitForReadyRead(60000);
        QCOMPARE(other.readLine(), QByteArray("holding\n"));

        const QString refusal = openFailure();
        QCOMPARE(refusal, QString("The store folder %1 is in use by another running copy of mondrel. "
                                  "Only one copy can use it at a time: close the other copy first.")
                              .arg(QDir::toNativeSeparators(ObjectBoxStore::dbDirectory())));
        QVERIFY(!ObjectBoxStore::isOpen());

        other.kill();
        QVERIFY(other.waitForFinished(60000));
        QCOMPARE(other.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFile::exists(lockFile()));
        const QString spill = QFileInfo(ObjectBoxStore::dbDirectory()).absolutePath() + "/pull-k9Left.part";
        QVERIFY(QFile(spill).open(QIODevice::WriteOnly));

        QCOMPARE(openFailure(), QString());
        QVERIFY(ObjectBoxStore::isOpen());
        QVERIFY(!QFile::exists(spill));
    }

    // A lock file that names this very process is no other copy: in a PID namespace (a
    // sandboxed desktop program) every run has the pid of the run before it, which a power cut
    // ended. Left as a run before wrote it: pid, program and host.
    void aLockFileNamingThisProcessIsNoOtherCopy() {
        QDir().mkpath(QFileInfo(lockFile()).absolutePath());
        QFile left(lockFile());
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                   QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
                   QSysInfo::machineHostName().toUtf8() + '\n');
        left.close();
        QCOMPARE(openFailure(), QString());
        QVERIFY(ObjectBoxStore::isOpen());
    }

    // A store folder that cannot be used, or the folder that holds it (read-only, another
    // user's), stops the open with a text that names the folder and gives the system's reason.
    void anUnusableFolderSaysWhy_data() {
        QTest::addColumn<bool>("holder"); // the folder that holds the store folder, or the store folder
        QTest::newRow("the folder holding the store folder") << true;
        QTest::newRow("the store folder") << false;
    }
    void anUnusableFolderSaysWhy() {
        QFETCH(bool, holder);
        const QString store = ObjectBoxStore::dbDirectory();
        const QString place = holder ? QFileInfo(store).absolutePath() : store;
        QVERIFY(QDir(place).removeRecursively());
        QVERIFY(QDir().mkpath(place));
        // A folder without write permission; where the test runs as root, which writes in it all
        // the same, a file where the folder belongs.
        QVERIFY(QFile::setPermissions(place, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        struct Restore {
            QString place;
            ~Restore() {
                QFile::setPermissions(place, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                if (QFileInfo(place).isFile()) QFile::remove(place);
            }
        } restore{place};
        int reason = EACCES;
        if (QFile probe(place + "/probe"); probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QVERIFY(QDir(place).removeRecursively());
            QVERIFY(QFile(place).open(QIODevice::WriteOnly));
            reason = ENOTDIR;
        }
        const QString failure = openFailure();
        QVERIFY(!ObjectBoxStore::isOpen());
        QVERIFY2(failure.contains(QDir::toNativeSeparators(place)) &&
                     failure.contains(QString::fromLocal8Bit(std::strerror(reason))),
                 qPrintable(failure));
    }

    void cleanup() { ObjectBoxStore::close(); }
};

// The test program started again as another copy of the program (see aKilledCopyLeavesNoLock):
// it opens the store of the environment it was given, says so, and holds it until it is killed
// (or its parent goes and closes its input).
int holdTheStoreFolder(const QString& organization) {
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(QStringLiteral("mondrel"));
    testsupport::awaitTask(ObjectBoxStore::init());
    std::printf("holding\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    ObjectBoxStore::close();
    return 0;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kHolder)) return holdTheStoreFolder(qEnvironmentVariable(kHolder));
    TestStoreLeftovers test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_store_leftovers.moc"
