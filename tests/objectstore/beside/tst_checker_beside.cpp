// Where the library that holds the store finds the checker that reads store files apart: beside
// itself, by its real path, wherever its folder was copied or installed; where the build put it
// when none lies beside it; and a checker there that cannot be run is named, never passed over.
// The library is loaded here from copies of it (this program does not hold the store itself).
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using StoreOneShop = int (*)(const char*);
using Check = void (*)(const char*, char*, size_t);

// A checker that reads its input and answers seven records, whatever the files hold.
void writeStandIn(const fs::path& at, fs::perms perms)
{
    std::ofstream(at) << "#!/bin/sh\ncat >/dev/null\nprintf +7\n";
    fs::permissions(at, perms);
}

} // namespace

class TstCheckerBeside : public QObject {
    Q_OBJECT

    QTemporaryDir _tmp;
    fs::path _store;

private slots:
    void initTestCase()
    {
        QVERIFY(_tmp.isValid());
        _store = fs::path(_tmp.path().toStdString()) / "store";
        fs::create_directories(_store);
        void* built = dlopen(CHECKER_HOLDER, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(built, dlerror());
        auto storeOneShop = reinterpret_cast<StoreOneShop>(dlsym(built, "holderStoreOneShop"));
        QVERIFY(storeOneShop);
        QCOMPARE(storeOneShop(_store.c_str()), 0);
    }

    void checkerBesideTheLibrary_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("answer");
        // The library where the build put it: no checker beside it, the build's reads the files.
        QTest::newRow("build tree") << "built" << "+1";
        // A copy of the data folder with its own checker: that one is run.
        QTest::newRow("copied folder") << "copy" << "+7";
        // The copy loaded through a link from another folder: found by the library's real path.
        QTest::newRow("copy loaded by a link") << "link" << "+7";
        // A copy with no checker beside it falls back to the build's.
        QTest::newRow("copy without a checker") << "bare" << "+1";
        // A checker beside the copy that cannot be run is named as such, and nothing else runs.
        QTest::newRow("checker not executable") << "unrunnable" << "-cannot be run";
    }
    void checkerBesideTheLibrary()
    {
        QFETCH(QString, layout);
        QFETCH(QString, answer);
        QTemporaryDir here;
        const fs::path folder = fs::path(here.path().toStdString()) / "data";
        fs::create_directories(folder);
        fs::path library = CHECKER_HOLDER;
        if (layout != "built") {
            const fs::path copy = folder / library.filename();
            fs::copy_file(library, copy);
            library = copy;
            if (layout == "copy" || layout == "link") writeStandIn(folder / "objectstore-check", fs::perms::owner_all);
            if (layout == "unrunnable") writeStandIn(folder / "objectstore-check", fs::perms::owner_read | fs::perms::owner_write);
            if (layout == "link") {
                const fs::path elsewhere = fs::path(here.path().toStdString()) / "elsewhere";
                fs::create_directories(elsewhere);
                fs::create_symlink(copy, elsewhere / library.filename());
                library = elsewhere / library.filename();
            }
        }
        void* loaded = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(loaded, dlerror());
        auto check = reinterpret_cast<Check>(dlsym(loaded, "holderCheck"));
        QVERIFY(check);
        char out[1024] = {};
        check(_store.c_str(), out, sizeof out);
        const QString got = QString::fromUtf8(out);
        if (answer.startsWith('-')) {
            QVERIFY2(got.startsWith('-') && got.contains(answer.mid(1)) &&
                         got.contains(QString::fromStdString((folder / "objectstore-check").string())),
                     qPrintable(got));
        } else {
            QCOMPARE(got, answer);
        }
        // Each copy stays loaded: a library is not unloaded while the test runs.
    }
};

QTEST_GUILESS_MAIN(TstCheckerBeside)
#include "tst_checker_beside.moc"
