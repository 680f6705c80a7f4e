#pragma once
// The one process-wide local store: opened before the first screen, reached by every
// repository and synchronisation service through `store()` at each use, and closed and reopened
// around the three operations that work on its files (a user's backup at logout, the restore of
// a chosen backup after login, clearing at logout).
//
// The store lives in "objectbox" under the application-support folder. Backups are copies of
// the store's files in folders named by the local date and time (2025-3-7_9-5-0), kept per user
// under the documents folder in "Mondrel/user_<id>"; the newest five of each user remain, and
// so does every older one that holds records not yet sent to the server (a backup keeps their
// list in its folder, see the clean-up).
#include <objectstore/objectstore.h>

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>

class ObjectBoxStore {
public:
    ObjectBoxStore() = delete;

    // Opens the store in its folder when none is open; does nothing otherwise.
    static QCoro::Task<void> init();

    // The open store. Throws objectstore::StoreException "ObjectBoxStore not initialized" when
    // none is open. Take it at each use; never keep it.
    static objectstore::Store& store();
    static bool isOpen();
    // Closes the store and lets go of its folder (the lock that keeps other copies of the
    // program out), as the end of the run does. For a run that removes the folder itself
    // before it ends (a benchmark's temporary home): the store and its lock go first.
    static void close();
    // Moves at every open and close of a store, so that what was read from or derived from one
    // store (a search index, a synchronisation's records) is never taken for another's. The
    // address of the store cannot serve: a reopened store often lands at the same address.
    static std::uint64_t openGeneration();
    // What the program keeps beside the open store (each kind's write count and the derived
    // data that follows its writes): one T per open store, made at first use and dropped when
    // the store closes, so that nothing kept for one store is taken for another's. Throws as
    // store() does when none is open. On the store's thread only.
    template <class T> static T& beside() {
        std::shared_ptr<void>& slot = besideSlot(typeid(T));
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // What a backup came to: the folder of the backup made; else `nothingToKeep` when the store
    // held no record (no backup is made of it: restoring it would bring nothing back), or a
    // failure when neither.
    struct BackupResult {
        std::optional<QString> folder;
        bool nothingToKeep = false;
        bool failed() const { return !folder && !nothingToKeep; }
    };

    // Copies the store's files into a new backup of the user, unless the store holds no record,
    // lists the backup's records not yet sent beside its files, and cleans up the user's older
    // backups (cleanupOldBackups).
    // The store is open again when it returns. The files are copied on a worker thread while the
    // store is closed: the event loop goes on turning, and whatever reads the store meanwhile
    // finds none (store() throws as before init).
    //
    // A backup, a restore or a clearing asked for while another of them runs fails (no folder,
    // false): each closes the store or works on its files across turns of the event loop.
    static QCoro::Task<BackupResult> backup(qint64 userId);

    // The records of the open store not yet sent to the server: of every synchronised kind (one
    // with a uuid, a synced flag and a time of change), those whose synced flag is false, deleted
    // ones included, as each kind's own count has them; the records a backup of the store lists
    // as not sent. None when no store is open or it could not be read.
    static std::optional<int> unsentCount();

    // The user's newest backups that may hold records, at most three, and after them every
    // older one that holds records not yet sent, newest first: maps with "path" (the backup's
    // folder) and "name" (its label, "07/03/2025  09:05", with the seconds,
    // "07/03/2025  09:05:12", where two labels would read the same; followed by
    // " · 3 not sent" for a backup that holds records not yet sent). A backup whose store files
    // hold no record is passed over. Empty when the user has none.
    static QCoro::Task<QList<QMap<QString, QString>>> getLast3Backups(qint64 userId);

    // Replaces the store's content by the backup at `path` and reopens it. The backup is
    // copied beside the store folder and opened and read there first; only a sound copy is
    // swapped in. On any failure the previous store stays in place and open. True on success.
    // The check, the copy and the removal of the replaced files run on a worker thread, so the
    // event loop goes on turning; the current store stays open until the swap, which replaces
    // whatever was written to it meanwhile. A backup whose files are damaged is refused (and
    // said to be): its files are judged in a process of their own first, where they cannot end
    // the program.
    struct RestoreResult {
        bool restored = false;
        bool damaged = false;   // refused: the backup's files are damaged
        operator bool() const { return restored; }
    };
    static QCoro::Task<RestoreResult> restore(QString path);

    // Deletes the store's files and opens a new empty store in the same folder. True on
    // success; on failure the store is open again all the same (the previous one when it can
    // still be opened). The files are deleted on a worker thread while the store is closed, as
    // a backup copies them.
    static QCoro::Task<bool> clearAndReinit();

    // The store folder: the application-support folder followed by "/objectbox".
    static QString dbDirectory();
    // The name (a QTemporaryFile template) of the file a pull spills its answer to while it
    // reads it, in the folder that holds the store folder. One left there by a run that ended
    // while writing it (a crash) is removed when this run first claims the store folder: no
    // other copy of the program can be writing one then, and this run has made none yet.
    static constexpr const char* kSpillFileTemplate = "pull-XXXXXX.part";
    // The user's backup root: the documents folder followed by "/Mondrel/user_<id>".
    static QString backupBaseDir(qint64 userId);
    // Deletes the user's backup folders past the newest five entries, except those that hold
    // records not yet sent. A backup's records count as sent once the open store holds each by
    // its uuid as synchronised, with an equal or newer change (the backup was restored and
    // synchronised, or a synchronisation brought the server's copies); then it goes as any other.
    // Backups made before their records were listed are read once (apart, as their count is).
    static QCoro::Task<void> cleanupOldBackups(qint64 userId);

    // Tests replace the opening of a store folder (to make a reopen fail); none restores openStore.
    using Opener = std::function<QCoro::Task<std::unique_ptr<objectstore::Store>>(QString)>;
    static void setOpenerForTests(Opener opener);

    // "2025-3-7_9-5-0" for 7 March 2025 at 09:05:00: local date and time without leading zeros.
    static QString backupName(const QDateTime& localTime);
    // The display label of a backup name: "07/03/2025  09:05", or "07/03/2025  09:05:00" with
    // the seconds (and "07/03/2025  09:05:00 (2)" for the second backup of that second); the
    // name itself when it is no date and time.
    static QString backupLabel(const QString& name, bool withSeconds = false);

private:
    static std::shared_ptr<void>& besideSlot(const std::type_info& type);
};
