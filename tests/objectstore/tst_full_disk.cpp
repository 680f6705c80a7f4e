// A disk that fills up while the store commits. This test program stands in for the system's
// write calls (the ones LMDB writes its pages with) and its free-space query, so that a write
// can find the disk full at its first byte or run out of room half-way, as a real disk does.
#include "test_model.h"

#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

using namespace objectstore;
using namespace testmodel;

namespace {

enum class Disk { Fine, Full, Failing };
Disk g_disk = Disk::Fine;
size_t g_room = 0;   // bytes a filling disk still takes

template <class F> F next(const char* name) { return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name)); }

// How much of a write of `size` bytes goes through; -1 with errno set when none does.
ssize_t allowed(size_t size)
{
    if (g_disk == Disk::Failing) {
        errno = EIO;
        return -1;
    }
    if (g_disk == Disk::Full && g_room == 0) {
        errno = ENOSPC;
        return -1;
    }
    return static_cast<ssize_t>(g_disk == Disk::Full ? std::min(size, g_room) : size);
}

} // namespace

extern "C" __attribute__((visibility("default"))) ssize_t pwrite(int fd, const void* buf, size_t size, off_t at)
{
    static auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    const ssize_t part = allowed(size);
    if (part < 0) return part;
    const ssize_t done = real(fd, buf, static_cast<size_t>(part), at);
    if (done > 0 && g_disk == Disk::Full) g_room -= static_cast<size_t>(done);
    return done;
}

extern "C" __attribute__((visibility("default"))) ssize_t writev(int fd, const struct iovec* iov, int count)
{
    static auto real = next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    size_t size = 0;
    for (int i = 0; i < count; ++i) size += iov[i].iov_len;
    ssize_t part = allowed(size);
    if (part < 0) return part;
    std::vector<struct iovec> cut;
    for (int i = 0; i < count && part > 0; ++i) {
        cut.push_back(iov[i]);
        cut.back().iov_len = std::min(iov[i].iov_len, static_cast<size_t>(part));
        part -= static_cast<ssize_t>(cut.back().iov_len);
    }
    const ssize_t done = real(fd, cut.data(), static_cast<int>(cut.size()));
    if (done > 0 && g_disk == Disk::Full) g_room -= static_cast<size_t>(done);
    return done;
}

extern "C" __attribute__((visibility("default"))) int statvfs(const char* path, struct statvfs* out)
{
    static auto real = next<int (*)(const char*, struct statvfs*)>("statvfs");
    const int rc = real(path, out);
    if (rc == 0 && g_disk == Disk::Full) out->f_bavail = out->f_bfree = 0;
    return rc;
}

class TstFullDisk : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { g_disk = Disk::Fine; }

    void fullDiskIsNamedAndLosesNothing_data()
    {
        QTest::addColumn<int>("disk");
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("told");
        QTest::newRow("full at the first byte") << int(Disk::Full) << 0 << "the disk holding the store";
        QTest::newRow("filled during the write") << int(Disk::Full) << 3 * 4096 << "the disk holding the store";
        // A failing disk with room left is no full disk.
        QTest::newRow("input/output error") << int(Disk::Failing) << 0 << "Input/output error";
    }

    void fullDiskIsNamedAndLosesNothing()
    {
        QFETCH(int, disk);
        QFETCH(int, room);
        QFETCH(QString, told);
        QTemporaryDir tmp;
        const auto dir = std::filesystem::path(tmp.path().toStdString()) / "store";
        {
            auto store = Store::open(dir, model());
            auto box = store->box<Shop>();
            Shop kept = shop("kept", "Kept", 1);
            box.put(kept);

            Shop big = shop("big", std::string(64 * 1024, 'b'), 2);
            g_disk = Disk(disk);
            g_room = static_cast<size_t>(room);
            QString err;
            try {
                box.put(big);
            } catch (const StoreException& e) {
                err = QString::fromUtf8(e.what());
            }
            g_disk = Disk::Fine;
            QVERIFY2(err.startsWith("Cannot commit a write transaction: ") && err.contains(told), qPrintable(err));
            QCOMPARE(err.contains("full"), disk == int(Disk::Full));
            QCOMPARE(big.id, uint64_t(0));
            QCOMPARE(box.count(), uint64_t(1));

            big = shop("big", std::string(64 * 1024, 'b'), 2);
            box.put(big);   // with room again the same write goes through
        }
        auto store = Store::open(dir, model());
        auto box = store->box<Shop>();
        QCOMPARE(box.count(), uint64_t(2));
        QCOMPARE(box.query(Shop_::uuid.equals("kept")).build().findFirst()->name, std::string("Kept"));
        QCOMPARE(box.query(Shop_::uuid.equals("big")).build().findFirst()->name.size(), size_t(64 * 1024));
    }
};

QTEST_GUILESS_MAIN(TstFullDisk)
#include "tst_full_disk.moc"
