#pragma once
// An exclusive lock on a lock file, held by this process for as long as the object lives: how
// one running copy of the program keeps others off its store folder.
//
// The lock is the system's advisory lock on the open file (flock; LockFileEx on Windows), not
// the file's existence nor the process id written in it: the system lets go of it when its
// process ends, however it ends (a crash, kill -9, a power cut), so a lock file left behind
// never keeps a later run out, whatever process id it names (in a PID namespace every run has
// the same one). The file holds the holder's process id, name and host for whoever looks at
// it; nothing reads them back.
#include <QtGlobal>
#include <QString>

class FolderLock {
public:
    enum class Outcome {
        Taken,        // this object holds the lock
        HeldElsewhere, // another open of the file holds it (another process, or another FolderLock)
        Failed,       // the file could not be made, opened or locked: see error()
    };

    explicit FolderLock(QString file);
    // Lets go of the lock and removes the file.
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Tries once, without waiting.
    Outcome tryLock();
    // The system's text of the last failure ("Permission denied").
    QString error() const { return _error; }

private:
    QString _file;
    QString _error;
#ifdef Q_OS_WIN
    void* _handle = nullptr;
#else
    int _fd = -1;
#endif
};
