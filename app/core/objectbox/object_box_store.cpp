#include "core/objectbox/object_box_store.h"

#include "core/objectbox/folder_lock.h"

#include "core/sync/sync_activity.h"
#include "objectbox.g.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

namespace {

std::unique_ptr<objectstore::Store> g_store;
QString g_directory;
ObjectBoxStore::Opener g_opener;
std::uint64_t g_openGeneration = 0;
// What is kept beside the open store (ObjectBoxStore::beside), and the store it was kept for.
std::unordered_map<std::type_index, std::shared_ptr<void>> g_beside;
std::uint64_t g_besideFor = 0;
// The file in a backup's folder that lists the backup's records not yet sent (see unsentIn).
constexpr auto kUnsentList = "unsent.txt";
// The properties by which every synchronised kind's records are sent (see sentBy).
constexpr const char* kUuid = "uuid";
constexpr const char* kSynced = "synced";
constexpr const char* kUpdatedAt = "updatedAt";

void logLine(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Removes the spill files in `folder` (named as ObjectBoxStore::kSpillFileTemplate, its X's any
// letters or digits) that an ended run left behind; only when the store folder is claimed.
void removeLeftoverSpills(const QString& folder) {
    const QString name = QString::fromLatin1(ObjectBoxStore::kSpillFileTemplate);
    const qsizetype at = name.indexOf(QStringLiteral("XXXXXX"));
    const QString prefix = name.left(at);
    const QString suffix = name.mid(at + 6);
    const auto isOurs = [&](const QString& file) {
        if (file.size() != name.size() || !file.startsWith(prefix) || !file.endsWith(suffix)) return false;
        for (qsizetype i = at; i < at + 6; ++i)
            if (file[i] > QLatin1Char('z') || !file[i].isLetterOrNumber()) return false;
        return true;
    };
    for (const QFileInfo& entry : QDir(folder).entryInfoList({prefix + QLatin1Char('*') + suffix}, QDir::Files | QDir::Hidden)) {
        if (!entry.isFile() || entry.isSymLink() || !isOurs(entry.fileName())) continue;
        if (QFile::remove(entry.absoluteFilePath()))
            logLine(QStringLiteral("🗑 Removed a pull's leftover answer: ") + entry.absoluteFilePath());
    }
}

// One running copy of the program per store folder. The lock file lies beside the folder, never
// in it (backups and restores carry the store's files only, and a restore swaps the folder),
// and is held from the first open of the store to the end of the program. The lock is the
// system's lock on the open file, which ends with the process that held it: a lock file left by
// a copy that ended without letting go (a crash, kill -9) keeps no later run out.
std::unique_ptr<FolderLock> g_held;
QString g_heldFor;

void claimStoreFolder(const QString& dir) {
    if (g_held && g_heldFor == dir) return;
    const QString folder = QDir::toNativeSeparators(dir);
    const QString holder = QFileInfo(dir).absolutePath();
    const auto cannotLock = [&folder](const QString& why) {
        return objectstore::StoreException(objectstore::StoreError::Storage,
            QStringLiteral("Cannot lock the store folder %1: %2").arg(folder, why).toStdString());
    };
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(holder.toStdU16String()), made);
    if (made)
        throw cannotLock(QStringLiteral("the folder %1 cannot be created (%2)")
                             .arg(QDir::toNativeSeparators(holder), QString::fromStdString(made.message())));
    auto lock = std::make_unique<FolderLock>(dir + QStringLiteral(".lock"));
    switch (lock->tryLock()) {
    case FolderLock::Outcome::Taken: break;
    case FolderLock::Outcome::HeldElsewhere:
        throw objectstore::StoreException(objectstore::StoreError::AlreadyOpen,
            QStringLiteral("The store folder %1 is in use by another running copy of mondrel. "
                           "Only one copy can use it at a time: close the other copy first.")
                .arg(folder)
                .toStdString());
    case FolderLock::Outcome::Failed:
        throw cannotLock(QStringLiteral("its lock file %1.lock cannot be written in the folder %2 (%3)")
                             .arg(folder, QDir::toNativeSeparators(holder), lock->error()));
    }
    g_held = std::move(lock);
    g_heldFor = dir;
    removeLeftoverSpills(holder);
}

QCoro::Task<std::unique_ptr<objectstore::Store>> openFolder(QString dir) {
    if (dir == ObjectBoxStore::dbDirectory()) claimStoreFolder(dir);
    ++g_openGeneration;
    SyncActivity::instance().sessionOrStoreChanged();
    if (g_opener) co_return co_await g_opener(dir);
    co_return co_await openStore(dir);
}

QString describe(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

class FileStepError : public std::runtime_error {
public:
    explicit FileStepError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A backup whose files are damaged: what was found, its folder named.
class BackupDamaged : public std::runtime_error {
public:
    explicit BackupDamaged(const std::string& message) : std::runtime_error(message) {}
};

void closeStore() {
    if (!g_store) return;
    ++g_openGeneration;
    SyncActivity::instance().sessionOrStoreChanged();
    g_beside.clear();
    g_store->close();
    g_store.reset();
}

// Every plain file directly in `from`, in listing order.
QFileInfoList filesIn(const QString& from) {
    QFileInfoList files;
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                            QDir::System,
                                                        QDir::Name))
        if (entry.isFile()) files.append(entry);
    return files;
}

void copyFileInto(const QFileInfo& file, const QString& folder) {
    const QString target = folder + QLatin1Char('/') + file.fileName();
    if (QFile::exists(target) && !QFile::remove(target))
        throw FileStepError(QStringLiteral("Could not replace %1").arg(target));
    QFile source(file.absoluteFilePath());
    if (!source.copy(target)) {
        QFile::remove(target); // no half-written copy stays behind
        throw FileStepError(QStringLiteral("Could not copy %1 to %2: %3")
                                .arg(file.absoluteFilePath(), target, source.errorString()));
    }
}

void makeFolder(const QString& path) {
    if (!QDir().mkpath(path)) throw FileStepError(QStringLiteral("Could not create folder %1").arg(path));
}

void removeFolder(const QString& path) {
    QDir dir(path);
    if (dir.exists() && !dir.removeRecursively())
        throw FileStepError(QStringLiteral("Could not delete folder %1").arg(path));
}

// Opens the store in its folder again after an operation closed it. Tries twice; when the
// folder's files still cannot be opened, they are moved aside (kept, never deleted) and a fresh
// empty store is opened, so the program always finds an open store. Never throws.
QCoro::Task<void> reopenAfterFailure() {
    if (g_store) co_return;
    const QString dir = ObjectBoxStore::dbDirectory();
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            g_store = co_await openFolder(dir);
            co_return;
        } catch (const objectstore::StoreException& e) {
            logLine(QStringLiteral("❌ Reopen error: ") + describe(e));
            if (e.code() == objectstore::StoreError::AlreadyOpen) co_return;
        } catch (const std::exception& e) {
            logLine(QStringLiteral("❌ Reopen error: ") + describe(e));
        }
    }
    try {
        const QString aside = dir + QStringLiteral(".unusable-") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        if (QDir(dir).exists() && !QDir().rename(dir, aside))
            throw FileStepError(QStringLiteral("Could not move %1 aside").arg(dir));
        makeFolder(dir);
        g_store = co_await openFolder(dir);
        logLine(QStringLiteral("⚠️ Unusable store kept in %1; opened a new empty store").arg(aside));
    } catch (const std::exception& e) {
        logLine(QStringLiteral("❌ Reopen error: ") + describe(e));
    }
}

// Backup names carry year, month, day, hour, minute and second, and a number when more than
// one backup was made in that second (2025-3-7_9-5-0-2); the order of backups is the order of
// those numbers. Names that carry no date and time come after every dated one.
struct BackupKey {
    bool dated = false;
    std::array<int, 7> parts{};
    QString name;
};

BackupKey backupKey(const QString& name) {
    BackupKey key;
    key.name = name;
    const QStringList halves = name.split(QLatin1Char('_'));
    if (halves.size() != 2) return key;
    const QStringList date = halves[0].split(QLatin1Char('-'));
    const QStringList time = halves[1].split(QLatin1Char('-'));
    if (date.size() != 3 || (time.size() != 3 && time.size() != 4)) return key;
    int i = 0;
    for (const QString& piece : date + time) {
        bool ok = false;
        key.parts[static_cast<std::size_t>(i++)] = piece.toInt(&ok);
        if (!ok) return key;
    }
    key.dated = true;
    return key;
}

bool newerFirst(const QFileInfo& a, const QFileInfo& b) {
    const BackupKey ka = backupKey(a.fileName());
    const BackupKey kb = backupKey(b.fileName());
    if (ka.dated != kb.dated) return ka.dated;
    if (ka.dated && ka.parts != kb.parts) return ka.parts > kb.parts;
    return ka.name < kb.name;
}

// Every entry (folders and files) directly in the user's backup root, newest first.
QFileInfoList backupEntries(qint64 userId) {
    QFileInfoList entries = QDir(ObjectBoxStore::backupBaseDir(userId))
                                .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
    std::stable_sort(entries.begin(), entries.end(), newerFirst);
    return entries;
}

// Proves the backup's store files at `path` and copies them into `staging` (made afresh), where
// they open on the program's model. Throws on any failure; BackupDamaged when the files are
// damaged. The files are judged in a process of their own before this one reads them (see
// objectstore::checkStoreFiles): every page a store on them would read, every record of every
// kind through the verifier, one at a time, so that the check's memory stays flat whatever the
// store's size. Runs on a worker thread, so that a large store's check and copy leave the window
// answering: it touches the files of the two folders only and a store of its own on `staging`,
// which no other thread uses until the restore swaps it in. It writes no log line.
void stageBackup(const QString& path, const QString& staging) {
    bool hasData = false;
    for (const QFileInfo& file : filesIn(path))
        // An empty data file would open as a new, empty store: it is no backup.
        hasData = hasData || (file.fileName() == QStringLiteral("data.mdb") && file.size() > 0);
    if (!hasData) throw FileStepError(QStringLiteral("Backup holds no store files: %1").arg(path));
    try {
        objectstore::checkStoreFiles(std::filesystem::path(path.toStdU16String()), getObjectBoxModel());
    } catch (const objectstore::StoreException& e) {
        if (e.code() == objectstore::StoreError::Damaged) throw BackupDamaged(e.what());
        throw;
    }
    removeFolder(staging);
    makeFolder(staging);
    for (const QFileInfo& file : filesIn(path)) {
        if (file.fileName().endsWith(QStringLiteral("meta.txt")) || file.fileName() == QLatin1String(kUnsentList)) continue;
        copyFileInto(file, staging);
    }
    const std::unique_ptr<objectstore::Store> check = openStoreNow(staging);
    check->close();
}

// Runs `work` on a worker thread and completes on the calling thread once it has ended; a
// failure of `work` is thrown there. The event loop goes on turning meanwhile.
QCoro::Task<void> onWorker(std::function<void()> work) {
    QFuture<std::exception_ptr> running = QtConcurrent::run([work = std::move(work)]() -> std::exception_ptr {
        try {
            work();
            return nullptr;
        } catch (...) {
            return std::current_exception();
        }
    });
    const std::exception_ptr failure = co_await running;
    if (failure) std::rethrow_exception(failure);
}

// Marks the store's files as worked on while it lives: a backup, a restore or a clearing
// closes the store, copies its files or moves its folder while the event loop turns (the copies
// run on a worker), so another of them asked for meanwhile is refused (filesInUse()).
bool g_filesInUse = false;
struct FilesInUse {
    FilesInUse() { g_filesInUse = true; }
    ~FilesInUse() { g_filesInUse = false; }
    FilesInUse(const FilesInUse&) = delete;
    FilesInUse& operator=(const FilesInUse&) = delete;
};

// Whether the store's files are being worked on; writes `prefix` and the reason when they are.
bool filesInUse(const QString& prefix) {
    if (g_filesInUse) logLine(prefix + QStringLiteral("Another backup, restore or clearing of the store is running"));
    return g_filesInUse;
}

// ---- the records of a backup not yet sent ------------------------------------------------------
//
// A backup keeps the list of its records that were not yet sent to the server (their synced flag
// false: never sent, or changed or deleted here since) in the file "unsent.txt" of its folder,
// a line each: the record's stored kind, its updated_at (ms) and its uuid (percent-encoded). The
// list is read from the backup's own files (apart, as their count is) when the backup is made,
// or when a backup made without it is first looked at, and shortened as its records reach the
// server: a record counts as sent once the open store holds it by uuid as synced, with an equal
// or newer change (it came from the server so, or was sent from there). A restore copies the
// store's files only, never the list (kUnsentList).

struct UnsentRecord {
    QString entity;
    QString uuid;
    qint64 updatedAt = 0;
};
using UnsentList = QList<UnsentRecord>;

std::optional<UnsentList> readUnsentList(const QString& folder) {
    QFile file(folder + QLatin1Char('/') + QLatin1String(kUnsentList));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    UnsentList list;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty()) continue;
        const QList<QByteArray> parts = line.split('\t');
        bool ok = false;
        const qint64 updatedAt = parts.size() == 3 ? parts[1].toLongLong(&ok) : 0;
        if (!ok) return std::nullopt; // not a list this program wrote: read the files again
        list.append({QString::fromUtf8(parts[0]), QString::fromUtf8(QByteArray::fromPercentEncoding(parts[2])), updatedAt});
    }
    return list;
}

// Writes the list whole or not at all (a list cut short would let the clean-up delete the
// backup). False when it could not be written.
bool writeUnsentList(const QString& folder, const UnsentList& list) {
    QSaveFile file(folder + QLatin1Char('/') + QLatin1String(kUnsentList));
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (const UnsentRecord& r : list)
        file.write(r.entity.toUtf8() + '\t' + QByteArray::number(r.updatedAt) + '\t' + r.uuid.toUtf8().toPercentEncoding() +
                   '\n');
    return file.commit();
}

// The backup's list of records not yet sent, read from its files when it has none (and kept
// then); none when its files cannot be read as a store. On a worker: it reads files only.
std::optional<UnsentList> unsentListOf(const QString& folder) {
    if (std::optional<UnsentList> kept = readUnsentList(folder)) return kept;
    const auto picked = objectstore::unflaggedRecordsOfFiles(std::filesystem::path(folder.toStdU16String()), kSynced,
                                                             kUuid, kUpdatedAt);
    if (!picked) return std::nullopt;
    UnsentList list;
    for (const objectstore::PickedRecord& r : *picked)
        list.append({QString::fromStdString(r.entity), QString::fromStdString(r.key), r.stamp});
    if (!writeUnsentList(folder, list)) logLine(QStringLiteral("❌ Could not keep the list of unsent records in ") + folder);
    return list;
}

// The properties by which a stored kind is synchronised: its records' uuid, synced flag and time
// of change. A kind without all three (stock, which lives on the server) is never sent.
struct SentBy {
    const objectstore::PropertyDef* uuid = nullptr;
    const objectstore::PropertyDef* synced = nullptr;
    const objectstore::PropertyDef* updatedAt = nullptr;
};
std::optional<SentBy> sentBy(const objectstore::EntityDef& entity) {
    using objectstore::PropertyType;
    const SentBy by{entity.property(kUuid), entity.property(kSynced), entity.property(kUpdatedAt)};
    if (!by.uuid || !by.synced || !by.updatedAt || by.uuid->type != PropertyType::String ||
        by.synced->type != PropertyType::Bool || by.updatedAt->type != PropertyType::Long)
        return std::nullopt;
    return by;
}

std::shared_ptr<objectstore::detail::ConditionNode> condition(objectstore::detail::ConditionNode::Op op,
                                                              const objectstore::PropertyDef& property) {
    auto node = std::make_shared<objectstore::detail::ConditionNode>();
    node->op = op;
    node->propertyId = property.id.id;
    return node;
}

// Whether the open store holds `record` as sent: by its uuid, synced, with an equal or newer change.
bool heldAsSent(objectstore::detail::ReadContext& read, const objectstore::Model& model, const UnsentRecord& record) {
    const objectstore::EntityDef* entity = model.entity(record.entity.toStdString());
    const std::optional<SentBy> by = entity ? sentBy(*entity) : std::nullopt;
    if (!by) return false;
    auto byUuid = condition(objectstore::detail::ConditionNode::Op::TextEquals, *by->uuid);
    byUuid->text = record.uuid.toStdString();
    const objectstore::detail::QuerySpec spec{.entityId = entity->id.id, .condition = byUuid, .order = {}};
    for (const auto& [id, bytes] : read.query(spec, 1)) {
        const objectstore::RecordView held(bytes.data(), bytes.size());
        return held.getBool(by->synced->id.id) && held.getLong(by->updatedAt->id.id) >= record.updatedAt;
    }
    return false;
}

// The records of `list` that the open store does not hold as sent; all of them when no store
// is open or it cannot be read.
UnsentList notHeldAsSent(const UnsentList& list) {
    if (!g_store || list.isEmpty()) return list;
    try {
        objectstore::detail::ReadContext read(*g_store);
        UnsentList left;
        for (const UnsentRecord& record : list)
            if (!heldAsSent(read, g_store->model(), record)) left.append(record);
        return left;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("❌ Could not compare a backup's unsent records with the store: ") + describe(e));
        return list;
    }
}

// How many records of the backup in `folder` are not yet sent; 0 for files that cannot be read
// as a store (nothing could be restored from them). Records sent since leave its list.
QCoro::Task<int> unsentIn(QString folder) {
    std::optional<UnsentList> list;
    QCoro::Task<void> listed = onWorker([&list, folder] { list = unsentListOf(folder); });
    co_await std::move(listed);
    if (!list) co_return 0;
    const UnsentList left = notHeldAsSent(*list);
    if (left.size() != list->size() && !writeUnsentList(folder, left))
        logLine(QStringLiteral("❌ Could not keep the list of unsent records in ") + folder);
    co_return static_cast<int>(left.size());
}

} // namespace

QCoro::Task<void> ObjectBoxStore::init() {
    if (g_store) co_return;
    const QString dir = dbDirectory();
    g_store = co_await openFolder(dir);
}

objectstore::Store& ObjectBoxStore::store() {
    if (!g_store) throw objectstore::StoreException(objectstore::StoreError::Closed, "ObjectBoxStore not initialized");
    return *g_store;
}

std::shared_ptr<void>& ObjectBoxStore::besideSlot(const std::type_info& type) {
    store(); // none without an open store
    if (g_besideFor != g_openGeneration) {
        g_beside.clear();
        g_besideFor = g_openGeneration;
    }
    return g_beside[std::type_index(type)];
}

std::optional<int> ObjectBoxStore::unsentCount() {
    if (!g_store) return std::nullopt;
    try {
        objectstore::detail::ReadContext read(*g_store);
        std::uint64_t total = 0;
        for (const objectstore::EntityDef& entity : g_store->model().entities) {
            const std::optional<SentBy> by = sentBy(entity);
            if (!by) continue;
            auto notSynced = condition(objectstore::detail::ConditionNode::Op::BoolEquals, *by->synced);
            notSynced->number = 0;
            total += read.queryCount({.entityId = entity.id.id, .condition = notSynced, .order = {}});
        }
        return static_cast<int>(total);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("❌ Could not count the records not yet sent: ") + describe(e));
        return std::nullopt;
    }
}

void ObjectBoxStore::setOpenerForTests(Opener opener) {
    g_opener = std::move(opener);
}

std::uint64_t ObjectBoxStore::openGeneration() { return g_openGeneration; }

void ObjectBoxStore::close() {
    closeStore();
    g_held.reset(); // removes the lock file
    g_heldFor.clear();
}

bool ObjectBoxStore::isOpen() {
    return g_store != nullptr;
}

QString ObjectBoxStore::dbDirectory() {
    if (g_directory.isEmpty())
        g_directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/objectbox");
    return g_directory;
}

QString ObjectBoxStore::backupBaseDir(qint64 userId) {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Mondrel/user_") +
           QString::number(userId);
}

QString ObjectBoxStore::backupName(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    return QStringLiteral("%1-%2-%3_%4-%5-%6")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(h.hour())
        .arg(h.minute())
        .arg(h.second());
}

QString ObjectBoxStore::backupLabel(const QString& name, bool withSeconds) {
    const QStringList halves = name.split(QLatin1Char('_'));
    if (halves.size() != 2) return name;
    const QStringList date = halves[0].split(QLatin1Char('-'));
    const QStringList time = halves[1].split(QLatin1Char('-'));
    if (date.size() < 3 || time.size() < 2) {
        logLine(QStringLiteral("❌ Format error: \"%1\" is not year-month-day_hour-minute").arg(name));
        return name;
    }
    auto pad = [](const QString& s) { return s.rightJustified(2, QLatin1Char('0')); };
    QString label = pad(date[2]) + QLatin1Char('/') + pad(date[1]) + QLatin1Char('/') + date[0] + QStringLiteral("  ") +
                    pad(time[0]) + QLatin1Char(':') + pad(time[1]);
    if (withSeconds && time.size() >= 3) label += QLatin1Char(':') + pad(time[2]);
    // A second backup within one second carries a number after the seconds.
    if (withSeconds && time.size() >= 4) label += QStringLiteral(" (") + time[3] + QLatin1Char(')');
    return label;
}

QCoro::Task<void> ObjectBoxStore::cleanupOldBackups(qint64 userId) {
    try {
        if (!QDir(backupBaseDir(userId)).exists()) co_return;
        const QFileInfoList entries = backupEntries(userId);
        for (qsizetype i = 5; i < entries.size(); ++i) {
            const QFileInfo& entry = entries[i];
            if (!entry.isDir()) continue;
            const QString path = entry.absoluteFilePath();
            QCoro::Task<int> listing = unsentIn(path);
            const int unsent = co_await std::move(listing);
            if (unsent > 0) {
                logLine(QStringLiteral("📦 Kept, %1 of its records are not sent yet: ").arg(unsent) + entry.absoluteFilePath());
                continue;
            }
            logLine(QStringLiteral("🗑 Deleting old backup: ") + entry.absoluteFilePath());
            try {
                removeFolder(entry.absoluteFilePath());
            } catch (const std::exception& e) {
                logLine(QStringLiteral("❌ Delete failed: ") + describe(e));
            }
        }
    } catch (const std::exception& e) {
        logLine(QStringLiteral("❌ Cleanup error: ") + describe(e));
    }
}

QCoro::Task<ObjectBoxStore::BackupResult> ObjectBoxStore::backup(qint64 userId) {
    logLine(QStringLiteral("🔍 Backup started"));
    if (filesInUse(QStringLiteral("❌ BACKUP ERROR: "))) co_return BackupResult{};
    const FilesInUse inUse;
    co_await SyncActivity::instance().waitForIdle(); // no synchronisation writes while the files go
    bool closed = false;
    QString step = QStringLiteral("opening the store");
    QString failure;
    try {
        co_await init();
        const QString dir = dbDirectory();
        logLine(QStringLiteral("📁 DB DIR: ") + dir);
        if (!QDir(dir).exists()) {
            logLine(QStringLiteral("❌ DB folder not exists"));
            co_return BackupResult{};
        }
        // A store without records has nothing to keep: a backup of it would restore nothing,
        // and would push backups that hold records out of the ones offered and kept.
        step = QStringLiteral("counting the records");
        if (store().recordCount() == 0) {
            logLine(QStringLiteral("ℹ️ No backup made: the store holds no record"));
            co_return BackupResult{.nothingToKeep = true};
        }
        // The files are copied while no transaction can touch them.
        step = QStringLiteral("closing the store");
        closeStore();
        closed = true;

        step = QStringLiteral("creating the backup folder");
        // A backup never lands in an existing folder: a second one in the same second (the
        // backup made just before a restore) gets a number.
        const QString stem = backupBaseDir(userId) + QLatin1Char('/') + backupName(QDateTime::currentDateTime());
        QString backupDir = stem;
        for (int n = 2; QFileInfo::exists(backupDir); ++n) backupDir = stem + QLatin1Char('-') + QString::number(n);
        logLine(QStringLiteral("📁 BACKUP DIR: ") + backupDir);
        makeFolder(backupDir);

        step = QStringLiteral("copying the store files");
        const QFileInfoList entries =
            QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        logLine(QStringLiteral("📂 FILE COUNT: ") + QString::number(entries.size()));
        if (entries.isEmpty()) logLine(QStringLiteral("❌ No DB files found"));
        for (const QFileInfo& entry : entries) {
            if (!entry.isFile()) continue;
            const QString source = entry.absoluteFilePath();
            logLine(QStringLiteral("📄 Copying: ") + source);
            // On a worker, so that a large store's copy leaves the window answering. The store
            // stays closed until every file is copied: whatever runs meanwhile finds no store
            // (store() throws), so nothing writes to the files while they are read.
            QCoro::Task<void> copied = onWorker([source, backupDir] { copyFileInto(QFileInfo(source), backupDir); });
            co_await std::move(copied);
        }

        step = QStringLiteral("reopening the store");
        g_store = co_await openFolder(dir);
        closed = false;

        // Its records not yet sent, listed now: the clean-up keeps it while they are not sent.
        step = QStringLiteral("listing the records not yet sent");
        QCoro::Task<int> listing = unsentIn(backupDir);
        const int unsent = co_await std::move(listing);
        if (unsent > 0) logLine(QStringLiteral("📦 Records not yet sent in this backup: %1").arg(unsent));

        step = QStringLiteral("removing old backups");
        QCoro::Task<void> cleaned = cleanupOldBackups(userId);
        co_await std::move(cleaned);
        logLine(QStringLiteral("✅ BACKUP DONE"));
        co_return BackupResult{.folder = backupDir};
    } catch (const std::exception& e) {
        failure = describe(e);
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    logLine(QStringLiteral("❌ BACKUP ERROR: ") + failure);
    logLine(QStringLiteral("    at ObjectBoxStore::backup while ") + step);
    if (closed) co_await reopenAfterFailure();
    co_return BackupResult{};
}

QCoro::Task<QList<QMap<QString, QString>>> ObjectBoxStore::getLast3Backups(qint64 userId) {
    QList<QMap<QString, QString>> out;
    try {
        if (!QDir(backupBaseDir(userId)).exists()) co_return out;
        // Counted from the files' headers, read-only: a backup of a store without records (made
        // before such backups were refused) would restore nothing. Files that cannot be read as
        // a store (damaged ones among them) are offered all the same; their restore reports what
        // is wrong. Each count reads the files in a process of their own, where damaged files
        // cannot end the program; on a worker, so that the window goes on answering meanwhile.
        // Past the newest three, only backups that hold records not yet sent are offered.
        const QFileInfoList entries = backupEntries(userId);
        QFileInfoList offered;
        QList<int> unsentOfOffered;
        int newest = 0;
        for (const QFileInfo& entry : entries) {
            const QString path = entry.absoluteFilePath();
            int unsent = 0;
            if (entry.isDir()) {
                QCoro::Task<int> listing = unsentIn(path);
                unsent = co_await std::move(listing);
            }
            if (unsent == 0) {
                if (newest == 3) continue;
                bool none = false;
                QCoro::Task<void> counted = onWorker([&none, path] {
                    none = objectstore::recordCountOfFiles(std::filesystem::path(path.toStdU16String())) == 0u;
                });
                co_await std::move(counted);
                if (none) {
                    logLine(QStringLiteral("📦 Passed over, it holds no record: ") + entry.fileName());
                    continue;
                }
            }
            if (newest < 3) ++newest;
            offered.append(entry);
            unsentOfOffered.append(unsent);
        }
        QStringList labels;
        for (const QFileInfo& entry : offered) labels << backupLabel(entry.fileName());
        QStringList shown = labels;
        for (qsizetype i = 0; i < offered.size(); ++i) {
            const QString name = offered[i].fileName();
            // Two backups of the same minute (a logout soon after a restore) would read the same.
            if (labels.count(labels[i]) > 1) shown[i] = backupLabel(name, true);
            if (unsentOfOffered[i] > 0) shown[i] += QString::fromUtf8(" · %1 not sent").arg(unsentOfOffered[i]);
            logLine(QStringLiteral("📦 RAW: ") + name + QStringLiteral(" → FORMATTED: ") + shown[i]);
            out.append({{QStringLiteral("path"), offered[i].absoluteFilePath()}, {QStringLiteral("name"), shown[i]}});
        }
    } catch (const std::exception& e) {
        logLine(QStringLiteral("❌ Get last 3 backup error: ") + describe(e));
        out.clear();
    }
    co_return out;
}

QCoro::Task<ObjectBoxStore::RestoreResult> ObjectBoxStore::restore(QString path) {
    if (filesInUse(QStringLiteral("❌ Restore error: "))) co_return RestoreResult{};
    const FilesInUse inUse;
    co_await SyncActivity::instance().waitForIdle();
    const QString dir = dbDirectory();
    const QString staging = dir + QStringLiteral(".restore");
    // The store in place waits here until the restored one is open; a unique name, so that no
    // leftover of an earlier failure is ever deleted by mistake.
    const QString previous =
        dir + QStringLiteral(".previous-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString failure;
    bool damaged = false;
    try {
        if (!QFileInfo(path).isDir()) throw FileStepError(QStringLiteral("Backup folder not found"));

        // 1. Prove the backup's files, copy them beside the store folder and open them there, on
        //    a worker: the window goes on answering meanwhile.
        // Named: GCC 12 destroys temporaries built in a co_await expression twice.
        QCoro::Task<void> staged = onWorker([path, staging] { stageBackup(path, staging); });
        co_await std::move(staged);
        // The event loop turned meanwhile: a synchronisation begun since ends before the store
        // it writes is replaced.
        co_await SyncActivity::instance().waitForIdle();

        // 2. Swap it in; the old store folder is kept until the new one is open.
        closeStore();
        if (QDir(dir).exists() && !QDir().rename(dir, previous))
            throw FileStepError(QStringLiteral("Could not move the store folder aside"));
        if (!QDir().rename(staging, dir)) {
            QDir().rename(previous, dir);
            throw FileStepError(QStringLiteral("Could not move the restored store into place"));
        }
        try {
            g_store = co_await openFolder(dir);
        } catch (...) {
            QDir(dir).removeRecursively();
            QDir().rename(previous, dir);
            throw;
        }
        // Deleting a large store's files takes a while: on a worker too.
        QCoro::Task<void> removed = onWorker([previous] { QDir(previous).removeRecursively(); });
        co_await std::move(removed);
        logLine(QStringLiteral("✅ Restore completed from: ") + path);
        co_return RestoreResult{.restored = true};
    } catch (const BackupDamaged& e) {
        failure = describe(e);
        damaged = true;
    } catch (const std::exception& e) {
        failure = describe(e);
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    logLine(QStringLiteral("❌ Restore error: ") + failure);
    if (!g_store) co_await reopenAfterFailure();
    QCoro::Task<void> removed = onWorker([staging] { QDir(staging).removeRecursively(); });
    co_await std::move(removed);
    co_return RestoreResult{.damaged = damaged};
}

QCoro::Task<bool> ObjectBoxStore::clearAndReinit() {
    if (filesInUse(QStringLiteral("❌ ObjectBox clear error: "))) co_return false;
    const FilesInUse inUse;
    co_await SyncActivity::instance().waitForIdle();
    QString failure;
    try {
        closeStore();
        const QString dir = dbDirectory();
        // Deleting a large store's files takes a while: on a worker, the store closed meanwhile.
        QCoro::Task<void> removed = onWorker([dir] { removeFolder(dir); });
        co_await std::move(removed);
        makeFolder(dir);
        g_store = co_await openFolder(dir);
        logLine(QStringLiteral("✅ ObjectBox fully cleared & reinitialized"));
        co_return true;
    } catch (const std::exception& e) {
        failure = describe(e);
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    logLine(QStringLiteral("❌ ObjectBox clear error: ") + failure);
    co_await reopenAfterFailure();
    co_return false;
}
