// Store files with a damaged page, as a bad sector or a broken copy leaves them: every page of a
// small store zeroed in turn, random bytes over some, page numbers past the end of the file.
// Each case runs in a child process of its own, so that an abort or a fault (what LMDB does on
// some damaged pages) ends the child and fails the case, and shows there:
//  - counting the records of the files (the restore offer) answers;
//  - checking the files (a restore) refuses them as damaged, naming their folder, or passes them
//    and a store opened on them reads every record as it was;
//  - a store opened on them reads every record as it was, or its read fails with the store's
//    damage error naming its folder; once damage was met, a write is refused and the files stay
//    as they were.
// The same files are also written to first, before anything reads them, as a shop does when its
// first act after a start is a sale: a save, a delete and a save of many records each go
// through or fail with the damage error, the files stay as they were from the write that met
// the damage on, the store still closes, and it opens again in the same process.
#include "test_model.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace objectstore;
using namespace testmodel;
namespace fs = std::filesystem;

// The files every case starts from, and what they hold.
struct Pristine {
    fs::path dir;
    std::string content;
    uint64_t records = 0;
    size_t pages = 0;
    uint64_t someShop = 0;   // a shop in the middle of the store
    size_t freeRoot = 0;     // the page of the free-page list's root
};

namespace {

constexpr size_t kPage = 4096;

std::vector<uint8_t> readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& file, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What the model's records hold, read through the boxes, an index and the links.
std::string contentOf(Store& store)
{
    std::ostringstream out;
    for (const Shop& s : store.box<Shop>().getAll())
        out << 's' << s.id << s.uuid << '|' << s.name << '|' << s.code << '|' << s.note.value_or("-") << '\n';
    for (Ticket& t : store.box<Ticket>().getAll()) {
        out << 't' << t.id << t.uuid << '|' << t.title << '|' << t.shop.targetId();
        for (const TicketLine& l : t.lines.items()) out << " l" << l.id << l.label;
        for (const Tag& g : t.tags.items()) out << " g" << g.id << g.name;
        out << '\n';
    }
    for (const Tag& g : store.box<Tag>().getAll()) out << 'g' << g.id << g.name << '\n';
    out << "code 7:";
    for (const Shop& s : store.box<Shop>().query(Shop_::code.equals(7)).build().find()) out << ' ' << s.id;
    out << "\ncount " << store.box<Shop>().count() << ' ' << store.box<Ticket>().count() << ' '
        << store.box<TicketLine>().count() << ' ' << store.box<Tag>().count() << '\n';
    return out.str();
}

// What a case found wrong; empty when it behaved.
std::string judge(const fs::path& damaged, const Pristine& pristine, const fs::path& work)
{
    const auto copyTo = [&](const char* name) {
        const fs::path to = work / name;
        fs::create_directories(to);
        fs::copy_file(damaged / "data.mdb", to / "data.mdb", fs::copy_options::overwrite_existing);
        return to;
    };
    const auto namesFolder = [](const StoreException& e, const fs::path& dir) {
        return std::string(e.what()).find(dir.string()) != std::string::npos &&
               std::string(e.what()).find("damaged") != std::string::npos;
    };

    // The restore offer counts the records of each backup's files.
    recordCountOfFiles(damaged);

    // A restore checks the files first.
    const fs::path checked = copyTo("checked");
    bool passed = false;
    try {
        const uint64_t records = checkStoreFiles(checked, model());
        if (records != pristine.records) return "the check passed with " + std::to_string(records) + " records";
        passed = true;
    } catch (const StoreException& e) {
        if (e.code() != StoreError::Damaged || !namesFolder(e, checked)) return std::string("the check failed with: ") + e.what();
    }
    if (passed) {
        try {
            auto store = Store::open(checked, model());
            if (contentOf(*store) != pristine.content) return "files that passed the check read otherwise";
        } catch (const StoreException& e) {
            return std::string("files that passed the check failed: ") + e.what();
        }
    }

    // The store in place, with the damaged page.
    const fs::path live = copyTo("live");
    std::unique_ptr<Store> store;
    try {
        store = Store::open(live, model());
    } catch (const StoreException&) {
        return {};   // refused at its opening, the files left as they are
    }
    const std::vector<uint8_t> before = readFile(live / "data.mdb");
    bool metDamage = false;
    try {
        if (contentOf(*store) != pristine.content) return "the store read records that differ from those written";
    } catch (const StoreException& e) {
        if (e.code() == StoreError::Damaged && !namesFolder(e, live)) return std::string("a read failed with: ") + e.what();
        if (e.code() != StoreError::Damaged && e.code() != StoreError::DamagedRecord)
            return std::string("a read failed with: ") + e.what();
        metDamage = e.code() == StoreError::Damaged;
    }
    Shop added = shop("added", "added");
    try {
        store->box<Shop>().put(added);
        if (metDamage) return "a write was taken after damage was met";
    } catch (const StoreException& e) {
        if (e.code() != StoreError::Damaged) return std::string("a write failed with: ") + e.what();
        if (!namesFolder(e, live)) return std::string("a write failed with: ") + e.what();
        metDamage = true;
    }
    store.reset();
    if (metDamage && readFile(live / "data.mdb") != before) return "the damaged files were written";
    return {};
}

// A store on the damaged files that is written to before anything reads it.
std::string judgeWriteFirst(const fs::path& damaged, const Pristine& pristine, const fs::path& work)
{
    const fs::path live = work / "live";
    fs::create_directories(live);
    fs::copy_file(damaged / "data.mdb", live / "data.mdb", fs::copy_options::overwrite_existing);
    const auto damageError = [&](const StoreException& e) {
        return e.code() == StoreError::Damaged && std::string(e.what()).find(live.string()) != std::string::npos;
    };
    std::unique_ptr<Store> store;
    try {
        store = Store::open(live, model());
    } catch (const StoreException&) {
        return {};
    }
    std::vector<uint8_t> atDamage;   // the files as the write that met damage found them
    const auto write = [&](const char* what, const std::function<void()>& fn) -> std::string {
        std::vector<uint8_t> before = readFile(live / "data.mdb");
        try {
            fn();
            if (!atDamage.empty()) return std::string(what) + " was taken after damage was met";
        } catch (const StoreException& e) {
            if (!damageError(e)) return std::string(what) + " failed with: " + e.what();
            if (atDamage.empty()) atDamage = std::move(before);
        }
        return {};
    };
    std::string wrong = write("a save", [&] {
        Shop added = shop("added", "added");
        store->box<Shop>().put(added);
    });
    if (wrong.empty())
        wrong = write("a delete", [&] { store->box<Shop>().remove(pristine.someShop); });
    if (wrong.empty())
        wrong = write("a save of many", [&] {
            std::vector<Shop> many;
            for (int i = 0; i < 400; ++i) many.push_back(shop("many-" + std::to_string(i), "Pulled shop " + std::to_string(i), i));
            store->box<Shop>().putMany(many);
        });
    if (!wrong.empty()) return wrong;
    try {
        contentOf(*store);
    } catch (const StoreException& e) {
        if (e.code() != StoreError::Damaged && e.code() != StoreError::DamagedRecord) return std::string("a read failed with: ") + e.what();
    }
    store.reset();
    if (!atDamage.empty() && readFile(live / "data.mdb") != atDamage) return "the damaged files were written";
    // Opened again in the same process, as at the next sign-in: the store takes its writer's lock
    // afresh.
    try {
        store = Store::open(live, model());
        Shop again = shop("again", "again");
        store->box<Shop>().put(again);
    } catch (const StoreException& e) {
        if (e.code() != StoreError::Damaged) return std::string("the store opened again failed with: ") + e.what();
    }
    return {};
}

// Changes the bytes of a copy of the pristine data file.
using Damage = std::function<void(std::vector<uint8_t>&)>;

uint16_t u16(const std::vector<uint8_t>& f, size_t at)
{
    uint16_t x;
    std::memcpy(&x, f.data() + at, 2);
    return x;
}

// Calls `node` with the offset of every node of every page of `flags` (branch 1, leaf 2).
void eachNode(std::vector<uint8_t>& file, uint16_t flags, const std::function<void(size_t page, size_t node)>& node)
{
    for (size_t page = 2; (page + 1) * kPage <= file.size(); ++page) {
        const size_t at = page * kPage;
        const uint16_t pageFlags = u16(file, at + 10), lower = u16(file, at + 12);
        if ((pageFlags & 0x7f) != flags || lower < 16 || lower > kPage) continue;
        for (size_t i = 0; i < (lower - 16u) / 2; ++i) {
            const uint16_t offset = u16(file, at + 16 + 2 * i);
            if (offset >= 16 && offset + 8u <= kPage) node(at, at + offset);
        }
    }
}

uint64_t u64(const std::vector<uint8_t>& f, size_t at)
{
    uint64_t x;
    std::memcpy(&x, f.data() + at, 8);
    return x;
}

// The root page of the free-page list, from the newer of the two meta pages.
size_t freeListRoot(const std::vector<uint8_t>& file)
{
    constexpr size_t kMeta = 16, kFreeRoot = 24 + 40, kTxnId = 128;
    const size_t meta = u64(file, kPage + kMeta + kTxnId) > u64(file, kMeta + kTxnId) ? kPage : 0;
    return static_cast<size_t>(u64(file, meta + kMeta + kFreeRoot));
}

void setPastEnd(std::vector<uint8_t>& file, size_t at)
{
    const uint64_t past = uint64_t(0xFFFFFFFFFF);
    std::memcpy(file.data() + at, &past, sizeof past);
}

} // namespace

class DamagedFiles : public QObject {
    Q_OBJECT

    QTemporaryDir _tmp;
    Pristine _pristine;
    int _cases = 0;

    struct Running {
        pid_t pid;
        QString label;
        fs::path work;
    };
    std::vector<Running> _running;

    // Runs `damage` on a copy of the pristine files and judges them in a child process; at most
    // a few at a time.
    void startCase(const QString& label, const Damage& damage, bool writeFirst = false)
    {
        if (_running.size() >= 4) finishCases(3);
        const fs::path work = fs::path(_tmp.path().toStdString()) / ("case" + std::to_string(++_cases));
        const fs::path damaged = work / "damaged";
        fs::create_directories(damaged);
        std::vector<uint8_t> file = readFile(_pristine.dir / "data.mdb");
        damage(file);
        writeFile(damaged / "data.mdb", file);
        std::fflush(nullptr);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            alarm(120);   // a case that never ends (a lock never given back) fails
            // An abort ends the child at once: the test framework's handler would start a
            // debugger, which a corrupted heap can keep from ever starting.
            signal(SIGABRT, SIG_DFL);
            std::string wrong;
            try {
                wrong = writeFirst ? judgeWriteFirst(damaged, _pristine, work) : judge(damaged, _pristine, work);
            } catch (const std::exception& e) {
                wrong = std::string("threw: ") + e.what();
            }
            if (!wrong.empty()) std::fprintf(stderr, "%s: %s\n", qPrintable(label), wrong.c_str());
            _exit(wrong.empty() ? 0 : 1);
        }
        _running.push_back({child, label, work});
    }

    // Waits for the oldest cases until at most `left` run; each must have ended well.
    void finishCases(size_t left = 0)
    {
        while (_running.size() > left) {
            const Running done = _running.front();
            _running.erase(_running.begin());
            int status = 0;
            QCOMPARE(waitpid(done.pid, &status, 0), done.pid);
            QVERIFY2(!WIFSIGNALED(status), qPrintable(done.label + QStringLiteral(": the process ended with signal ") +
                                                      QString::number(WTERMSIG(status))));
            QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(done.label + QStringLiteral(": see above")));
            fs::remove_all(done.work);
        }
    }

    void runCase(const QString& label, const Damage& damage, bool writeFirst = false)
    {
        startCase(label, damage, writeFirst);
        finishCases();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_tmp.isValid());
        _pristine.dir = fs::path(_tmp.path().toStdString()) / "pristine";
        {
            auto store = Store::open(_pristine.dir, model());
            auto shops = store->box<Shop>();
            auto tickets = store->box<Ticket>();
            auto tags = store->box<Tag>();
            std::vector<Tag> someTags;
            for (int i = 0; i < 20; ++i) someTags.push_back(Tag{0, "tag " + std::to_string(i)});
            tags.putMany(someTags);
            std::vector<Shop> many;
            for (int i = 0; i < 1200; ++i) {
                Shop s = shop("uuid-" + std::to_string(i), "Shop number " + std::to_string(i) + " of the bazaar", i % 13);
                // Some records span pages of their own.
                if (i % 97 == 0) s.note = std::string(6000 + i, static_cast<char>('a' + i % 26));
                many.push_back(s);
            }
            shops.putMany(many);
            for (int i = 0; i < 150; ++i) {
                Ticket t;
                t.uuid = "ticket-" + std::to_string(i);
                t.title = "Ticket " + std::to_string(i);
                t.shop.setTargetId(many[static_cast<size_t>(i * 7)].id);
                for (int j = 0; j < 3; ++j) {
                    TicketLine l;
                    l.label = "line " + std::to_string(j) + " of " + std::to_string(i);
                    t.lines.add(l);
                }
                t.tags.add(someTags[static_cast<size_t>(i % 20)]);
                tickets.put(t);
            }
            // Every second shop of a stretch removed: the store keeps a list of free pages, which
            // only writes read.
            for (size_t i = 200; i < 1000; i += 2)
                if (i % 97 != 0) shops.remove(many[i].id);
            _pristine.someShop = many[601].id;
            _pristine.content = contentOf(*store);
            _pristine.records = store->recordCount();
        }
        fs::remove(_pristine.dir / "lock.mdb");
        _pristine.pages = fs::file_size(_pristine.dir / "data.mdb") / kPage;
        QVERIFY2(_pristine.pages > 100, qPrintable(QString::number(_pristine.pages)));
        _pristine.freeRoot = freeListRoot(readFile(_pristine.dir / "data.mdb"));
        QVERIFY2(_pristine.freeRoot > 1 && _pristine.freeRoot < _pristine.pages, qPrintable(QString::number(_pristine.freeRoot)));
    }

    void everyPage_data()
    {
        QTest::addColumn<bool>("random");
        QTest::addColumn<bool>("writeFirst");
        QTest::newRow("zeroed") << false << false;
        QTest::newRow("zeroed, written first") << false << true;
        // Random bytes over a page the first write copies and changes: LMDB takes the sizes of its
        // copy from the page.
        QTest::newRow("random, written first") << true << true;
    }
    void everyPage()
    {
        QFETCH(bool, random);
        QFETCH(bool, writeFirst);
        for (size_t page = 0; page < _pristine.pages; ++page) {
            startCase(QStringLiteral("page %1 %2").arg(page).arg(random ? "random" : "zeroed"), [page, random](std::vector<uint8_t>& file) {
                std::mt19937 bytes(static_cast<unsigned>(page));
                for (size_t i = page * kPage; i < (page + 1) * kPage; ++i) file[i] = random ? static_cast<uint8_t>(bytes()) : 0;
            }, writeFirst);
            if (QTest::currentTestFailed()) break;
        }
        finishCases();
    }

    void randomBytes_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<bool>("writeFirst");
        QTest::addColumn<bool>("freeList");
        for (unsigned seed = 1; seed <= 24; ++seed) {
            QTest::addRow("seed %u", seed) << seed << false << false;
            QTest::addRow("seed %u, written first", seed) << seed << true << false;
        }
        // The free-page list's root, which only a write reads: whole, and its header only.
        QTest::addRow("free-page list, written first") << 1u << true << true;
        QTest::addRow("free-page list's header, written first") << 2u << true << true;
    }
    void randomBytes()
    {
        QFETCH(unsigned, seed);
        QFETCH(bool, writeFirst);
        QFETCH(bool, freeList);
        std::mt19937 random(seed);
        const size_t page = freeList ? _pristine.freeRoot : 2 + random() % (_pristine.pages - 2);
        // Over the whole page, or its header and first nodes only (a page that still looks like one).
        const size_t length = seed % 2 ? kPage : 64;
        runCase(QStringLiteral("page %1 random (%2 bytes)").arg(page).arg(length), [&](std::vector<uint8_t>& file) {
            for (size_t i = 0; i < length; ++i) file[page * kPage + i] = static_cast<uint8_t>(random());
        }, writeFirst);
    }

    // The first entry of the free-page list claims far more pages than it holds: a write that
    // takes a free page reads past the entry.
    void freeListEntryTooLong()
    {
        int changed = 0;
        runCase(QStringLiteral("free-page list entry too long"), [&](std::vector<uint8_t>& file) {
            const size_t at = _pristine.freeRoot * kPage;
            QCOMPARE(u16(file, at + 10) & 0x7f, 2);   // a leaf
            const uint16_t offset = u16(file, at + 16);
            const size_t node = at + offset;
            const uint16_t flags = u16(file, node + 4), keySize = u16(file, node + 6);
            size_t data = node + 8 + keySize;
            if (flags & 0x01) data = static_cast<size_t>(u64(file, data)) * kPage + 16;   // on overflow pages
            const uint64_t count = 0x1000000;
            std::memcpy(file.data() + data, &count, sizeof count);
            ++changed;
        }, true);
        QCOMPARE(changed, 1);
    }

    void pageNumbersPastTheEnd_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("a branch's child") << 0;
        QTest::newRow("a record's overflow pages") << 1;
        QTest::newRow("a database's root") << 2;
    }
    void pageNumbersPastTheEnd()
    {
        QFETCH(int, kind);
        int changed = 0;
        runCase(QString::fromLatin1(QTest::currentDataTag()), [&](std::vector<uint8_t>& file) {
            if (kind == 0) {
                eachNode(file, 1, [&](size_t, size_t node) {
                    // A branch node's child page number: its two low words and its flags word.
                    const uint16_t words[3] = {0xFFFF, 0xFFFF, 0x00FF};
                    std::memcpy(file.data() + node, words, sizeof words);
                    ++changed;
                });
            } else {
                eachNode(file, 2, [&](size_t page, size_t node) {
                    const uint16_t flags = u16(file, node + 4), keySize = u16(file, node + 6);
                    const size_t data = node + 8 + keySize;
                    // A big record's data is the page number of its first overflow page; a named
                    // database's record ends with its root page number.
                    if (kind == 1 && (flags & 0x01) && data + 8 <= page + kPage) setPastEnd(file, data), ++changed;
                    if (kind == 2 && (flags & 0x02) && data + 48 <= page + kPage) setPastEnd(file, data + 40), ++changed;
                });
            }
        });
        QVERIFY(changed > 0);
    }
};

QTEST_GUILESS_MAIN(DamagedFiles)
#include "tst_damaged_files.moc"
