#include "core/objectbox/folder_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// "<pid>\n<program>\n<host>\n": who holds the lock, for a person who looks at the file.
QByteArray holderText() {
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n';
}

#ifndef Q_OS_WIN
QString systemText(int code) { return QString::fromStdString(std::generic_category().message(code)); }
#endif

} // namespace

FolderLock::FolderLock(QString file) : _file(std::move(file)) {}

#ifdef Q_OS_WIN

FolderLock::~FolderLock() {
    if (!_handle) return;
    CloseHandle(static_cast<HANDLE>(_handle)); // the system lets go of the lock with the handle
    // Fails while another copy has the file open (it is opened without delete sharing), which
    // then keeps it.
    DeleteFileW(reinterpret_cast<const wchar_t*>(_file.utf16()));
}

FolderLock::Outcome FolderLock::tryLock() {
    if (_handle) return Outcome::Taken;
    HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(_file.utf16()), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_SHARING_VIOLATION) return Outcome::HeldElsewhere; // being removed by its holder
        _error = QString::fromStdString(std::system_category().message(static_cast<int>(code)));
        return Outcome::Failed;
    }
    OVERLAPPED whole{};
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        const DWORD code = GetLastError();
        CloseHandle(handle);
        if (code == ERROR_LOCK_VIOLATION) return Outcome::HeldElsewhere;
        _error = QString::fromStdString(std::system_category().message(static_cast<int>(code)));
        return Outcome::Failed;
    }
    // The holder's text lies past the locked byte: a locked range cannot be written by others,
    // nor read.
    const QByteArray text = holderText();
    LARGE_INTEGER at{};
    at.QuadPart = 1;
    SetFilePointerEx(handle, at, nullptr, FILE_BEGIN);
    SetEndOfFile(handle);
    DWORD written = 0;
    WriteFile(handle, text.constData(), static_cast<DWORD>(text.size()), &written, nullptr);
    _handle = handle;
    return Outcome::Taken;
}

#else

FolderLock::~FolderLock() {
    if (_fd < 0) return;
    // Removed while still locked: whoever opened the file meanwhile finds, once they hold its
    // lock, that it is no longer the file at the path, and opens that one (see tryLock).
    ::unlink(QFile::encodeName(_file).constData());
    ::close(_fd); // lets go of the lock
}

FolderLock::Outcome FolderLock::tryLock() {
    if (_fd >= 0) return Outcome::Taken;
    const QByteArray path = QFile::encodeName(_file);
    // A few turns at most: another turn only when the holder removed the file between our open
    // and our lock.
    for (int turn = 0; turn < 8; ++turn) {
        // Not handed to the programs this one starts: they would hold the lock past its end.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EINTR) continue;
            _error = systemText(errno);
            return Outcome::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            ::close(fd);
            if (code == EWOULDBLOCK) return Outcome::HeldElsewhere;
            if (code == EINTR) continue;
            _error = systemText(code);
            return Outcome::Failed;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) != 0 || ::stat(path.constData(), &named) != 0 || held.st_dev != named.st_dev ||
            held.st_ino != named.st_ino) {
            ::close(fd);
            continue;
        }
        const QByteArray text = holderText();
        if (::ftruncate(fd, 0) == 0) {
            // The text only informs: a short write costs nothing.
            [[maybe_unused]] const ssize_t written = ::write(fd, text.constData(), static_cast<size_t>(text.size()));
        }
        _fd = fd;
        return Outcome::Taken;
    }
    _error = QStringLiteral("the lock file was replaced while it was being locked");
    return Outcome::Failed;
}

#endif
