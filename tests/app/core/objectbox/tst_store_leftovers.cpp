// The store folder's claim: what a run that ended while writing left beside it goes at the
// first open, and a closed store lets go of the folder.
#include "core/objectbox/object_box_store.h"
#include "support/await_task.h"
#include "support/test_environment.h"

#include <QtTest>
#include <QLockFile>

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
};

QTEST_GUILESS_MAIN(TestStoreLeftovers)
#include "tst_store_leftovers.moc"
