// The process-wide store: opening, per-user backups (names, labels, listing, cleanup to five),
// restore through a checked copy, clearing, and records that stay usable across the close and
// reopen these perform.
#include "core/objectbox/entities/entities.h"
#include "core/objectbox/object_box_store.h"
#include "entity_test_support.h"
#include "objectbox.g.h"
#include "support/test_environment.h"

#include "support/damaged_store_file.h"

#include <QtTest>
#include <qcoro/qcorotask.h>

#include <sys/resource.h>

#include <csignal>

using namespace storetest;

namespace {

void makeBackupFolders(qint64 userId, const QStringList& names) {
    for (const QString& n : names) QVERIFY(QDir().mkpath(ObjectBoxStore::backupBaseDir(userId) + "/" + n));
}

QStringList entryNames(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

std::int64_t putCustomer(const QString& uuid) {
    CustomerEntity c{.uuid = uuid, .name = "Customer " + uuid, .phone = "", .deviceId = "dev"};
    ObjectBoxStore::store().box<CustomerEntity>().put(c);
    return c.id;
}

// `count` customers in one transaction: a store of a few hundred kilobytes.
void putManyCustomers(const QString& uuidPrefix, int count) {
    std::vector<CustomerEntity> many;
    for (int i = 0; i < count; ++i)
        many.push_back({.uuid = uuidPrefix + QString::number(i), .name = "Customer " + QString(40, 'n'), .deviceId = "dev"});
    ObjectBoxStore::store().box<CustomerEntity>().putMany(many);
}

QStringList customerUuids() {
    QStringList out;
    for (const auto& c : ObjectBoxStore::store().box<CustomerEntity>().getAll()) out << c.uuid;
    out.sort();
    return out;
}

// The next `failures` opens of the store folder fail as on a full disk; later ones open.
void failNextOpens(int failures) {
    auto left = std::make_shared<int>(failures);
    ObjectBoxStore::setOpenerForTests([left](QString dir) -> QCoro::Task<std::unique_ptr<objectstore::Store>> {
        if (*left > 0 && dir == ObjectBoxStore::dbDirectory()) {
            --*left;
            throw objectstore::StoreException(objectstore::StoreError::Storage, "No space left on device");
        }
        co_return co_await openStore(dir);
    });
}

// Restores the backup at `path` and gives how often `ticks` had moved by the time the restore
// ended (-1 when it failed).
QCoro::Task<int> ticksWhileRestoring(QString path, std::shared_ptr<int> ticks) {
    QCoro::Task<ObjectBoxStore::RestoreResult> restoring = ObjectBoxStore::restore(path);
    const bool restored = co_await std::move(restoring);
    co_return restored ? *ticks : -1;
}

} // namespace

class TestObjectBoxStore : public QObject {
    Q_OBJECT

private slots:
    // Every test but the first starts with an open store, whichever tests ran before.
    void init() {
        if (QByteArray(QTest::currentTestFunction()) != "storeBeforeInitFails") QCoro::waitFor(ObjectBoxStore::init());
    }

    // Runs first: nothing has opened the store yet.
    void storeBeforeInitFails() {
        QVERIFY(!ObjectBoxStore::isOpen());
        try {
            ObjectBoxStore::store();
            QFAIL("store() gave a store before init");
        } catch (const std::exception& e) {
            QCOMPARE(QString(e.what()), QString("ObjectBoxStore not initialized"));
        }
        QCoro::waitFor(ObjectBoxStore::init());
        objectstore::Store* first = &ObjectBoxStore::store();
        QCoro::waitFor(ObjectBoxStore::init());
        QCOMPARE(&ObjectBoxStore::store(), first);
        QVERIFY(ObjectBoxStore::dbDirectory().startsWith(_env.home()));
        QVERIFY(ObjectBoxStore::dbDirectory().endsWith("/objectbox"));
        QCOMPARE(ObjectBoxStore::backupBaseDir(7), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                                       "/Mondrel/user_7");
    }

    void backupCopiesTheStoreFiles() {
        putCustomer("b-1");
        QVERIFY(QDir().mkpath(ObjectBoxStore::dbDirectory() + "/sub"));
        StdoutCapture out;
        const std::optional<QString> path = QCoro::waitFor(ObjectBoxStore::backup(1)).folder;
        const QString log = out.text();
        QVERIFY(path.has_value());
        QVERIFY(path->startsWith(ObjectBoxStore::backupBaseDir(1) + "/"));
        // The subfolder is not copied; the backup lists its records not yet sent beside its files.
        QCOMPARE(entryNames(*path), (QStringList{"data.mdb", "lock.mdb", "unsent.txt"}));
        for (const char* line : {"🔍 Backup started", "📁 DB DIR: ", "📁 BACKUP DIR: ", "📂 FILE COUNT: 3",
                                 "📄 Copying: ", "✅ BACKUP DONE"})
            QVERIFY2(log.contains(QString::fromUtf8(line)), line);
        QVERIFY(ObjectBoxStore::isOpen());
        QVERIFY(customerUuids().contains("b-1"));
        QDir(ObjectBoxStore::dbDirectory() + "/sub").removeRecursively();
    }

    // Records read before a backup closed and reopened the store still load their links and lines.
    void recordsStayUsableAcrossReopen() {
        auto& store = ObjectBoxStore::store();
        SaleEntity sale;
        sale.uuid = "s-reopen";
        sale.total = 30;
        sale.branch.setTarget(BranchEntity{.uuid = "br-reopen", .name = "Main"});
        for (const double quantity : {1.0, 2.0}) {
            SaleItemEntity line;
            line.quantity = quantity;
            sale.items.add(std::move(line));
        }
        store.box<SaleEntity>().put(sale);
        const SaleEntity read = *store.box<SaleEntity>().get(sale.id); // lines not loaded yet

        QVERIFY(QCoro::waitFor(ObjectBoxStore::backup(2)).folder.has_value());
        QCOMPARE(read.items.size(), std::size_t(2));
        QCOMPARE(read.items[1].quantity, 2.0);
        QCOMPARE(read.branch.target()->name, QString("Main"));
    }

    void backupNames() {
        QCOMPARE(ObjectBoxStore::backupName(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 0))), QString("2025-3-7_9-5-0"));
        QCOMPARE(ObjectBoxStore::backupName(QDateTime(QDate(2025, 12, 25), QTime(18, 30, 59))),
                 QString("2025-12-25_18-30-59"));
    }

    void labels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("formatError");
        QTest::newRow("morning") << "2025-3-7_9-5-0" << "07/03/2025  09:05" << false;
        QTest::newRow("evening") << "2025-12-25_18-30-59" << "25/12/2025  18:30" << false;
        QTest::newRow("no date") << "manual" << "manual" << false;
        QTest::newRow("too few pieces") << "a_b" << "a_b" << true;
        QTest::newRow("not numbers") << "x-y-z_p-q" << "0z/0y/x  0p:0q" << false;
    }
    void labels() {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(bool, formatError);
        StdoutCapture out;
        QCOMPARE(ObjectBoxStore::backupLabel(name), label);
        QCOMPARE(out.text().contains(QString::fromUtf8("❌ Format error: ")), formatError);
    }

    void listingOffersNewestThree() {
        QVERIFY(QCoro::waitFor(ObjectBoxStore::getLast3Backups(10)).isEmpty());
        makeBackupFolders(10, {"2025-9-30_23-0-0", "2025-10-1_8-0-0", "2025-1-9_10-0-0", "2025-1-10_9-0-0"});
        QFile note(ObjectBoxStore::backupBaseDir(10) + "/notes.txt");
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.close();
        StdoutCapture out;
        const auto list = QCoro::waitFor(ObjectBoxStore::getLast3Backups(10));
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0]["name"], QString("01/10/2025  08:00"));
        QCOMPARE(list[1]["name"], QString("30/09/2025  23:00"));
        QCOMPARE(list[2]["name"], QString("10/01/2025  09:00"));
        QCOMPARE(list[0]["path"], ObjectBoxStore::backupBaseDir(10) + "/2025-10-1_8-0-0");
        QVERIFY(out.text().contains(QString::fromUtf8("📦 RAW: 2025-10-1_8-0-0 → FORMATTED: 01/10/2025  08:00")));
    }

    // Backups that would read the same (a logout soon after a restore) show the seconds, and a
    // number for the second one within a second; the others keep the label without seconds.
    void labelsOfBackupsOfOneMinute_data() {
        QTest::addColumn<qint64>("user");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("labels"); // newest first
        QTest::newRow("three in one minute") << qint64(13)
            << QStringList{"2026-12-16_4-11-5", "2026-12-16_4-11-47", "2026-12-16_4-11-20"}
            << QStringList{"16/12/2026  04:11:47", "16/12/2026  04:11:20", "16/12/2026  04:11:05"};
        QTest::newRow("two in one minute") << qint64(15)
            << QStringList{"2026-12-16_4-11-5", "2026-12-16_4-11-47", "2026-12-15_4-11-5"}
            << QStringList{"16/12/2026  04:11:47", "16/12/2026  04:11:05", "15/12/2026  04:11"};
        QTest::newRow("two in one second") << qint64(16)
            << QStringList{"2026-12-16_4-11-5", "2026-12-16_4-11-5-2", "2026-12-16_4-12-0"}
            << QStringList{"16/12/2026  04:12", "16/12/2026  04:11:05 (2)", "16/12/2026  04:11:05"};
        QTest::newRow("minutes apart") << qint64(17)
            << QStringList{"2026-12-16_4-11-5", "2026-12-16_4-12-5", "2026-12-16_4-13-5"}
            << QStringList{"16/12/2026  04:13", "16/12/2026  04:12", "16/12/2026  04:11"};
    }
    void labelsOfBackupsOfOneMinute() {
        QFETCH(qint64, user);
        QFETCH(QStringList, names);
        QFETCH(QStringList, labels);
        makeBackupFolders(user, names);
        QStringList offered;
        for (const auto& entry : QCoro::waitFor(ObjectBoxStore::getLast3Backups(user))) offered << entry["name"];
        QCOMPARE(offered, labels);
    }

    // A store that holds no record is not backed up; a backup of an empty store made before
    // (its files hold no record) is not offered, while one whose files cannot be read is.
    void emptyStoreIsNeitherBackedUpNorOffered() {
        QVERIFY(QCoro::waitFor(ObjectBoxStore::clearAndReinit()));
        ObjectBoxStore::BackupResult none;
        QString log;
        {
            StdoutCapture out;
            none = QCoro::waitFor(ObjectBoxStore::backup(14));
            log = out.text();
        }
        QVERIFY(!none.folder && none.nothingToKeep && !none.failed());
        QVERIFY2(log.contains(QString::fromUtf8("ℹ️ No backup made: the store holds no record")), qPrintable(log));
        QVERIFY(!QDir(ObjectBoxStore::backupBaseDir(14)).exists());
        QVERIFY(ObjectBoxStore::isOpen());

        putCustomer("e-1");
        const std::optional<QString> full = QCoro::waitFor(ObjectBoxStore::backup(14)).folder;
        QVERIFY(full.has_value());
        // An empty store's files, as an earlier run kept them, named as newer backups.
        for (const QString name : {"2099-1-1_0-0-0", "2099-1-1_0-0-1"}) {
            auto empty = QCoro::waitFor(openStore(ObjectBoxStore::backupBaseDir(14) + "/" + name));
            empty->close();
        }
        makeBackupFolders(14, {"2098-1-1_0-0-0"}); // no store files
        const QString fullData = *full + "/data.mdb";
        const QDateTime written = QFileInfo(fullData).lastModified();
        QTest::qWait(20); // a write while counting would move the time
        const auto list = QCoro::waitFor(ObjectBoxStore::getLast3Backups(14));
        QCOMPARE(list.size(), 2);
        QCOMPARE(QFileInfo(list[0]["path"]).fileName(), QString("2098-1-1_0-0-0"));
        QCOMPARE(list[1]["path"], *full);
        QCOMPARE(QFileInfo(fullData).lastModified(), written); // counted read-only
    }

    void cleanupKeepsTheNewestFive() {
        makeBackupFolders(11, {"2025-1-1_0-0-0", "2025-1-2_0-0-0", "2025-1-3_0-0-0", "2025-1-4_0-0-0", "2025-1-5_0-0-0"});
        makeBackupFolders(12, {"2020-1-1_0-0-0"});
        QFile loose(ObjectBoxStore::backupBaseDir(11) + "/2019-1-1_0-0-0");
        QVERIFY(loose.open(QIODevice::WriteOnly)); // a file among the entries is never deleted
        loose.close();
        QCoro::waitFor(ObjectBoxStore::cleanupOldBackups(11));
        QCOMPARE(entryNames(ObjectBoxStore::backupBaseDir(11)).size(), 6);

        // A sixth backup folder, made by backup(): the oldest folder goes.
        StdoutCapture out;
        const auto made = QCoro::waitFor(ObjectBoxStore::backup(11)).folder;
        QVERIFY(made.has_value());
        const QStringList left = entryNames(ObjectBoxStore::backupBaseDir(11));
        QVERIFY(!left.contains("2025-1-1_0-0-0"));
        QVERIFY(left.contains("2025-1-2_0-0-0"));
        QVERIFY(left.contains("2019-1-1_0-0-0"));
        QCOMPARE(left.size(), 6);
        QVERIFY(out.text().contains(QString::fromUtf8("🗑 Deleting old backup: ") + ObjectBoxStore::backupBaseDir(11) +
                                    "/2025-1-1_0-0-0"));
        QCOMPARE(entryNames(ObjectBoxStore::backupBaseDir(12)), QStringList{"2020-1-1_0-0-0"});
    }

    // A backup's record not yet sent keeps the backup past the newest five until the open store
    // holds it by its uuid as synchronised with an equal or newer change; a backup made before
    // backups listed their unsent records is read again. The offer marks it meanwhile.
    void cleanupKeepsBackupsWithUnsentRecords_data() {
        QTest::addColumn<QString>("held"); // the store's copy afterwards: "none", "unsent" or "sent"
        QTest::addColumn<qint64>("updatedAt");
        QTest::addColumn<bool>("listDropped");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("offered"); // of the five backups then
        QTest::newRow("not in the store") << "none" << qint64(0) << false << true << 4;
        QTest::newRow("listed anew from its files") << "none" << qint64(0) << true << true << 4;
        QTest::newRow("changed here again") << "unsent" << qint64(2000) << false << true << 5; // every backup holds it
        QTest::newRow("server's copy older") << "sent" << qint64(999) << false << true << 4;
        QTest::newRow("server's copy the same") << "sent" << qint64(1000) << false << false << 3;
        QTest::newRow("server's copy newer") << "sent" << qint64(2000) << true << false << 3;
    }
    void cleanupKeepsBackupsWithUnsentRecords() {
        QFETCH(QString, held);
        QFETCH(qint64, updatedAt);
        QFETCH(bool, listDropped);
        QFETCH(bool, kept);
        QFETCH(int, offered);
        static qint64 user = 70;
        ++user;
        QVERIFY(QCoro::waitFor(ObjectBoxStore::clearAndReinit()));
        CustomerEntity unsent{.uuid = "u-1", .name = "Meena", .synced = false, .updatedAt = 1000, .deviceId = "dev"};
        ObjectBoxStore::store().box<CustomerEntity>().put(unsent);
        const std::optional<QString> first = QCoro::waitFor(ObjectBoxStore::backup(user)).folder;
        QVERIFY(first.has_value());
        if (listDropped) QVERIFY(QFile::remove(*first + "/unsent.txt"));

        QVERIFY(QCoro::waitFor(ObjectBoxStore::clearAndReinit()));
        CustomerEntity other{.uuid = "o-1", .name = "Other", .synced = true, .updatedAt = 1, .deviceId = "dev"};
        ObjectBoxStore::store().box<CustomerEntity>().put(other);
        if (held != "none") {
            CustomerEntity copy{.uuid = "u-1", .name = "Meena", .synced = held == "sent", .updatedAt = updatedAt, .deviceId = "dev"};
            ObjectBoxStore::store().box<CustomerEntity>().put(copy);
        }
        for (int i = 0; i < 4; ++i) QVERIFY(QCoro::waitFor(ObjectBoxStore::backup(user)).folder.has_value());
        const auto list = QCoro::waitFor(ObjectBoxStore::getLast3Backups(user));
        QCOMPARE(list.size(), offered);
        if (kept) {
            QCOMPARE(list.last().value("path"), *first);
            QVERIFY2(list.last().value("name").endsWith(QString::fromUtf8(" · 1 not sent")), qPrintable(list.last().value("name")));
        }
        QVERIFY(QCoro::waitFor(ObjectBoxStore::backup(user)).folder.has_value()); // the sixth
        QCOMPARE(QDir(*first).exists(), kept);
        QCOMPARE(entryNames(ObjectBoxStore::backupBaseDir(user)).size(), kept ? 6 : 5);
    }

    void restoreOfAMissingFolderChangesNothing() {
        putCustomer("keep-1");
        const QStringList before = customerUuids();
        StdoutCapture out;
        QVERIFY(!QCoro::waitFor(ObjectBoxStore::restore(_env.home() + "/no-such-backup")));
        QVERIFY(out.text().contains(QString::fromUtf8("❌ Restore error: Backup folder not found")));
        QCOMPARE(customerUuids(), before);
    }

    void restoreBringsBackTheBackup() {
        QVERIFY(QCoro::waitFor(ObjectBoxStore::clearAndReinit()));
        putCustomer("r-1");
        const auto path = QCoro::waitFor(ObjectBoxStore::backup(20)).folder;
        QVERIFY(path.has_value());
        QFile meta(*path + "/meta.txt");
        QVERIFY(meta.open(QIODevice::WriteOnly));
        meta.close();
        putCustomer("r-2");

        StdoutCapture out;
        QVERIFY(QCoro::waitFor(ObjectBoxStore::restore(*path)));
        QVERIFY(out.text().contains(QString::fromUtf8("✅ Restore completed from: ") + *path));
        QCOMPARE(customerUuids(), QStringList{"r-1"});
        QVERIFY(!QFile::exists(ObjectBoxStore::dbDirectory() + "/meta.txt"));
        QVERIFY(!QDir(ObjectBoxStore::dbDirectory() + ".restore").exists());
        const QFileInfo dir(ObjectBoxStore::dbDirectory());
        QVERIFY(dir.dir().entryList({dir.fileName() + ".previous*"}, QDir::Dirs).isEmpty());
        putCustomer("r-3"); // the restored store takes writes
        QCOMPARE(customerUuids(), (QStringList{"r-1", "r-3"}));
    }

    // The backup is copied and read back off the event loop's thread: the loop goes on turning
    // until the restore ends, and a second restore meanwhile is refused.
    void restoreLeavesTheEventLoopTurning() {
        QVERIFY(QCoro::waitFor(ObjectBoxStore::clearAndReinit()));
        putManyCustomers("t-", 4000);
        const auto path = QCoro::waitFor(ObjectBoxStore::backup(70)).folder;
        QVERIFY(path.has_value());
        putCustomer("t-after");

        auto ticks = std::make_shared<int>(0);
        QTimer turn;
        turn.setInterval(0);
        connect(&turn, &QTimer::timeout, this, [ticks] { ++*ticks; });
        turn.start();
        QCoro::Task<int> restoring = ticksWhileRestoring(*path, ticks);
        bool second = true;
        QString log;
        {
            StdoutCapture out;
            second = QCoro::waitFor(ObjectBoxStore::restore(*path));
            log = out.text();
        }
        QVERIFY2(!second && log.contains(QString::fromUtf8("❌ Restore error: Another backup, restore or clearing of the store is running")), qPrintable(log));
        QVERIFY(QCoro::waitFor(std::move(restoring)) > 0);
        QCOMPARE(ObjectBoxStore::store().box<CustomerEntity>().count(), std::uint64_t(4000));
    }

    // A backup that cannot be opened or read is refused; the store in place keeps its records.
    void restoreOfADamagedBackupKeepsTheStore_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("garbage data file") << QByteArray(64 * 1024, '\x5a');
        QTest::newRow("empty data file") << QByteArray();
        QTest::newRow("no store files") << QByteArray("-");
        QTest::newRow("another program's LMDB file") << QByteArray("lmdb");
        QTest::newRow("a store of another model") << QByteArray("model");
    }
    void restoreOfADamagedBackupKeepsTheStore() {
        QFETCH(QByteArray, data);
        putCustomer(QString("d-%1").arg(QTest::currentDataTag()));
        const QStringList before = customerUuids();
        const QString damaged = _env.home() + "/damaged-" + QString::number(qHash(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(damaged));
        const bool foreign = data == "lmdb" || data == "model";
        if (foreign) {
            writeForeignStore(damaged, data == "lmdb");
        } else {
            QFile f(damaged + (data == "-" ? "/readme" : "/data.mdb"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data);
        }

        StdoutCapture out;
        QVERIFY(!QCoro::waitFor(ObjectBoxStore::restore(damaged)));
        const QString log = out.text();
        QVERIFY2(log.contains(QString::fromUtf8("❌ Restore error: ")), qPrintable(log));
        QVERIFY2(!foreign || log.contains("holds another program's data"), qPrintable(log));
        QVERIFY(ObjectBoxStore::isOpen());
        QCOMPARE(customerUuids(), before);
        QVERIFY(!QDir(ObjectBoxStore::dbDirectory() + ".restore").exists());
    }

    // A backup with a damaged page: the offer still lists it (counting its records could not end
    // the program), and its restore is refused as damaged, the folder named, the store kept.
    void aDamagedBackupIsOfferedAndRefused() {
        for (int i = 0; i < 300; ++i) putCustomer(QString("dmg-%1-").arg(i) + QString(100, 'x'));
        const auto path = QCoro::waitFor(ObjectBoxStore::backup(61)).folder;
        QVERIFY(path.has_value());
        QVERIFY(testsupport::zeroMainDatabaseRoot(*path + "/data.mdb"));
        putCustomer("dmg-keep");
        const QStringList before = customerUuids();

        const auto offered = QCoro::waitFor(ObjectBoxStore::getLast3Backups(61));
        QCOMPARE(offered.size(), 1);
        QCOMPARE(offered.first().value("path"), *path);

        StdoutCapture out;
        const ObjectBoxStore::RestoreResult result = QCoro::waitFor(ObjectBoxStore::restore(*path));
        QVERIFY(!result.restored);
        QVERIFY(result.damaged);
        const QString log = out.text();
        QVERIFY2(log.contains(QString::fromUtf8("❌ Restore error: The store in ") + *path + " is damaged"), qPrintable(log));
        QVERIFY(ObjectBoxStore::isOpen());
        QCOMPARE(customerUuids(), before);
        QVERIFY(!QDir(ObjectBoxStore::dbDirectory() + ".restore").exists());
    }

    // A backup whose data file was cut short (a copy broken off) is refused before it is mapped.
    void restoreOfACutShortBackupKeepsTheStore() {
        for (int i = 0; i < 300; ++i) putCustomer(QString("cut-%1-").arg(i) + QString(100, 'x'));
        const auto path = QCoro::waitFor(ObjectBoxStore::backup(60)).folder;
        QVERIFY(path.has_value());
        QFile data(*path + "/data.mdb");
        const qint64 full = data.size();
        QVERIFY(data.resize(full / 2));
        putCustomer("cut-keep");
        const QStringList before = customerUuids();

        StdoutCapture out;
        QVERIFY(!QCoro::waitFor(ObjectBoxStore::restore(*path)));
        const QString log = out.text();
        QVERIFY2(log.contains(QString::fromUtf8("❌ Restore error: ")) && log.contains("cut short") &&
                     log.contains(QString::number(full / 2)) && log.contains(QString::number(full)),
                 qPrintable(log));
        QVERIFY(ObjectBoxStore::isOpen());
        QCOMPARE(customerUuids(), before);
        QVERIFY(!QDir(ObjectBoxStore::dbDirectory() + ".restore").exists());
    }

    // The files are copied off the event loop's thread while the store is closed: the loop
    // turns, a read meanwhile finds no store, another backup, restore or clearing is refused, and
    // the copy holds every record.
    void backupLeavesTheEventLoopTurning() {
        QVERIFY(QCoro::waitFor(ObjectBoxStore::clearAndReinit()));
        putManyCustomers("bt-", 4000);

        QStringList readsWhileClosed;
        QTimer turn;
        turn.setInterval(0);
        connect(&turn, &QTimer::timeout, this, [&readsWhileClosed] {
            if (ObjectBoxStore::isOpen()) return;
            try {
                ObjectBoxStore::store();
                readsWhileClosed << "a store";
            } catch (const std::exception& e) {
                readsWhileClosed << e.what();
            }
        });
        turn.start();
        QCoro::Task<ObjectBoxStore::BackupResult> backingUp = ObjectBoxStore::backup(71);
        QVERIFY2(!ObjectBoxStore::isOpen(), "the backup ended before the event loop turned");
        QString log;
        std::optional<QCoro::Task<ObjectBoxStore::BackupResult>> second;
        std::optional<QCoro::Task<ObjectBoxStore::RestoreResult>> restore;
        std::optional<QCoro::Task<bool>> clear;
        {
            StdoutCapture out;
            second.emplace(ObjectBoxStore::backup(72));
            restore.emplace(ObjectBoxStore::restore(_env.home()));
            clear.emplace(ObjectBoxStore::clearAndReinit());
            log = out.text();
        }
        QCOMPARE(log.count("Another backup, restore or clearing of the store is running"), 3);
        const std::optional<QString> path = QCoro::waitFor(std::move(backingUp)).folder;
        QVERIFY(path.has_value());
        QVERIFY(QCoro::waitFor(std::move(*second)).failed());
        QVERIFY(!QCoro::waitFor(std::move(*restore)));
        QVERIFY(!QCoro::waitFor(std::move(*clear)));
        QVERIFY(!readsWhileClosed.isEmpty());
        QCOMPARE(readsWhileClosed, QStringList(readsWhileClosed.size(), "ObjectBoxStore not initialized"));
        QCOMPARE(ObjectBoxStore::store().box<CustomerEntity>().count(), std::uint64_t(4000));
        auto copy = QCoro::waitFor(openStore(*path));
        QCOMPARE(copy->box<CustomerEntity>().count(), std::uint64_t(4000));
        copy->close();
    }

    // A copy broken off (the disk full for the second file): the failure is reported, no backup
    // is given, and the store is open again with its records.
    void backupWhoseCopyFailsReopensTheStore() {
        QVERIFY(QCoro::waitFor(ObjectBoxStore::clearAndReinit()));
        putCustomer("cf-1");
        constexpr rlim_t kRoom = 1 << 20; // no file written beyond 1 MB
        QVERIFY(QFileInfo(ObjectBoxStore::dbDirectory() + "/data.mdb").size() < qint64(kRoom));
        QFile large(ObjectBoxStore::dbDirectory() + "/extra.bin");
        QVERIFY(large.open(QIODevice::WriteOnly));
        large.write(QByteArray(2 * kRoom, 'x'));
        large.close();

        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
        rlimit limited = saved;
        limited.rlim_cur = kRoom;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &limited) == 0);
        std::optional<QString> path;
        QString log;
        {
            StdoutCapture out;
            path = QCoro::waitFor(ObjectBoxStore::backup(73)).folder;
            log = out.text();
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        QFile::remove(large.fileName());

        QVERIFY(!path.has_value());
        QVERIFY2(log.contains(QString::fromUtf8("❌ BACKUP ERROR: Could not copy ") + large.fileName()), qPrintable(log));
        QVERIFY2(log.contains("    at ObjectBoxStore::backup while copying the store files"), qPrintable(log));
        QVERIFY(!log.contains(QString::fromUtf8("✅ BACKUP DONE")));
        QVERIFY(ObjectBoxStore::isOpen());
        QCOMPARE(customerUuids(), QStringList{"cf-1"});
    }

    // A backup that cannot be written (its folder cannot be made): no backup, the store open
    // with its records.
    void backupThatCannotBeWrittenKeepsTheStore() {
        putCustomer("cp-1");
        const QStringList before = customerUuids();
        QVERIFY(QDir().mkpath(QFileInfo(ObjectBoxStore::backupBaseDir(50)).path()));
        QFile blocker(ObjectBoxStore::backupBaseDir(50)); // a file where the user's backup folder goes
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        StdoutCapture out;
        QVERIFY(!QCoro::waitFor(ObjectBoxStore::backup(50)).folder.has_value());
        const QString log = out.text();
        QVERIFY2(log.contains(QString::fromUtf8("❌ BACKUP ERROR: ")), qPrintable(log));
        QVERIFY(!log.contains(QString::fromUtf8("✅ BACKUP DONE")));
        QVERIFY(ObjectBoxStore::isOpen());
        QCOMPARE(customerUuids(), before);
    }

    // A backup never writes into an existing folder (the backup being restored may be the one
    // made in this same second); numbered ones sort after the plain one of their second.
    void backupNeverReusesAFolder() {
        putCustomer("bn-1");
        const QDateTime now = QDateTime::currentDateTime();
        QStringList made;
        for (int s = -1; s < 3; ++s) made << ObjectBoxStore::backupName(now.addSecs(s));
        makeBackupFolders(51, made);
        const auto path = QCoro::waitFor(ObjectBoxStore::backup(51)).folder;
        QVERIFY(path.has_value());
        QVERIFY(!made.contains(QFileInfo(*path).fileName()));
        QVERIFY(QFile::exists(*path + "/data.mdb"));
        for (const QString& name : made) QVERIFY(entryNames(ObjectBoxStore::backupBaseDir(51) + "/" + name).isEmpty());

        makeBackupFolders(52, {"2025-1-1_0-0-0", "2025-1-1_0-0-0-2", "2025-1-1_0-0-0-10", "2024-12-31_23-59-59"});
        const auto list = QCoro::waitFor(ObjectBoxStore::getLast3Backups(52));
        QCOMPARE(list.size(), 3);
        QCOMPARE(QFileInfo(list[0]["path"]).fileName(), QString("2025-1-1_0-0-0-10"));
        QCOMPARE(QFileInfo(list[1]["path"]).fileName(), QString("2025-1-1_0-0-0-2"));
        QCOMPARE(QFileInfo(list[2]["path"]).fileName(), QString("2025-1-1_0-0-0"));
        QCOMPARE(list[0]["name"], QString("01/01/2025  00:00:00 (10)")); // three of one second
    }

    // The backup's store opens, but one of its records no longer reads (its text is no UTF-8).
    void restoreOfABackupWithADamagedRecordIsRefused() {
        const QString damaged = _env.home() + "/damaged-record";
        {
            auto store = QCoro::waitFor(openStore(damaged));
            CustomerEntity c{.uuid = "dr-1", .name = "MARKER-NAME-0123456789", .phone = "", .deviceId = "dev"};
            store->box<CustomerEntity>().put(c);
            store->close();
        }
        QFile data(damaged + "/data.mdb");
        QVERIFY(data.open(QIODevice::ReadWrite));
        QByteArray bytes = data.readAll();
        const qsizetype at = bytes.indexOf("MARKER-NAME-0123456789");
        QVERIFY(at >= 0);
        bytes.replace(at, 4, QByteArray(4, '\xff'));
        data.seek(0);
        data.write(bytes);
        data.close();

        putCustomer("dr-keep");
        const QStringList before = customerUuids();
        StdoutCapture out;
        QVERIFY(!QCoro::waitFor(ObjectBoxStore::restore(damaged)));
        const QString log = out.text();
        QVERIFY2(log.contains(QString::fromUtf8("❌ Restore error: ")) && log.contains("not valid UTF-8"), qPrintable(log));
        QCOMPARE(customerUuids(), before);
    }

    // The restored copy opened beside the store but not in its place: the old store is put back.
    void restoreWhoseSwapFailsPutsTheOldStoreBack() {
        putCustomer("sw-1");
        const auto path = QCoro::waitFor(ObjectBoxStore::backup(40)).folder;
        QVERIFY(path.has_value());
        putCustomer("sw-2");
        const QStringList before = customerUuids();
        failNextOpens(1);
        QVERIFY(!QCoro::waitFor(ObjectBoxStore::restore(*path)));
        ObjectBoxStore::setOpenerForTests(nullptr);
        QVERIFY(ObjectBoxStore::isOpen());
        QCOMPARE(customerUuids(), before);
        const QFileInfo dir(ObjectBoxStore::dbDirectory());
        QVERIFY(dir.dir().entryList({dir.fileName() + ".previous*", dir.fileName() + ".restore"}, QDir::Dirs).isEmpty());
    }

    void clearLeavesAnEmptyOpenStore() {
        putCustomer("c-1");
        StdoutCapture out;
        QVERIFY(QCoro::waitFor(ObjectBoxStore::clearAndReinit()));
        QVERIFY(out.text().contains(QString::fromUtf8("✅ ObjectBox fully cleared & reinitialized")));
        QVERIFY(ObjectBoxStore::isOpen());
        QCOMPARE(ObjectBoxStore::store().box<CustomerEntity>().count(), 0u);
        putCustomer("c-2");
        QCOMPARE(customerUuids(), QStringList{"c-2"});
    }

    // A reopen that fails once is retried: the backup reports its failure, the store is open
    // with its records.
    void backupWhoseReopenFailsLeavesTheStoreOpen() {
        putCustomer("f-1");
        failNextOpens(1);
        StdoutCapture out;
        QVERIFY(!QCoro::waitFor(ObjectBoxStore::backup(30)).folder.has_value());
        ObjectBoxStore::setOpenerForTests(nullptr);
        QVERIFY(out.text().contains(QString::fromUtf8("❌ BACKUP ERROR: No space left on device")));
        QVERIFY(ObjectBoxStore::isOpen());
        QVERIFY(customerUuids().contains("f-1"));
    }

    // A store folder that will not open again is moved aside, whole, and a new empty store is
    // opened in its place; the moved files still hold every record.
    void unusableStoreFolderIsKeptAsideAndReplaced() {
        putCustomer("f-2");
        const QStringList before = customerUuids();
        failNextOpens(3);
        QVERIFY(!QCoro::waitFor(ObjectBoxStore::backup(31)).folder.has_value());
        ObjectBoxStore::setOpenerForTests(nullptr);
        QVERIFY(ObjectBoxStore::isOpen());
        QCOMPARE(ObjectBoxStore::store().box<CustomerEntity>().count(), 0u);

        const QFileInfo dir(ObjectBoxStore::dbDirectory());
        const QStringList aside = dir.dir().entryList({dir.fileName() + ".unusable-*"}, QDir::Dirs);
        QCOMPARE(aside.size(), 1);
        auto kept = QCoro::waitFor(openStore(dir.dir().filePath(aside.first())));
        QCOMPARE(kept->box<CustomerEntity>().count(), std::uint64_t(before.size()));
        kept->close();
    }

    void clearWhoseOpenFailsStillLeavesAnOpenStore() {
        failNextOpens(1);
        StdoutCapture out;
        QVERIFY(!QCoro::waitFor(ObjectBoxStore::clearAndReinit()));
        ObjectBoxStore::setOpenerForTests(nullptr);
        QVERIFY(out.text().contains(QString::fromUtf8("❌ ObjectBox clear error: No space left on device")));
        QVERIFY(ObjectBoxStore::isOpen());
        putCustomer("f-3");
        QCOMPARE(customerUuids(), QStringList{"f-3"});
    }

private:
    testsupport::TestEnvironment _env;
};

QTEST_GUILESS_MAIN(TestObjectBoxStore)
#include "tst_object_box_store.moc"
