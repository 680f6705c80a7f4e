// The store: opening, the files it keeps, ids, put/get/remove, unique values, the model kept
// in the files, damaged and foreign files, the checker that reads files apart (where it is
// found, a check stopped from outside), growth of the map, writers in two processes, and
// records surviving a killed writer.
#include "lmdb_plant.h"
#include "test_model.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sstream>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace objectstore;
using namespace testmodel;

namespace {

std::filesystem::path dirOf(const QTemporaryDir& d, const char* sub = "store")
{
    return std::filesystem::path(d.path().toStdString()) / sub;
}

// A store in `dir` that holds one shop, closed again.
void storeOneShop(const std::filesystem::path& dir)
{
    auto store = Store::open(dir, model());
    Shop s = shop("u-1", "Nandi");
    store->box<Shop>().put(s);
}

void plantRecord(const std::filesystem::path& dir, uint32_t entityId, uint64_t id, const std::vector<uint8_t>& bytes)
{
    ::plantRecord(dir, entityId, id, bytes.data(), bytes.size());
}

// This program's argument list as it started, whose first entry is the name dladdr gives for the
// program's own file (the C library hands it to constructors as to main).
char** g_argv = nullptr;
__attribute__((constructor)) void keepArguments(int, char** argv, char**) { g_argv = argv; }

// The checker this program has started and not yet waited for (its name as /proc gives it, cut
// to 15 characters), or 0.
pid_t runningChecker()
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 2 > line.size()) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid() && line.substr(open + 1, close - open - 1) == "objectstore-che")
            return static_cast<pid_t>(std::stol(entry.path().filename().string()));
    }
    return 0;
}

template <class F> QString errorOf(F&& f, StoreError* code = nullptr)
{
    try {
        f();
    } catch (const StoreException& e) {
        if (code) *code = e.code();
        return QString::fromStdString(e.what());
    }
    return {};
}

} // namespace

class TstStore : public QObject {
    Q_OBJECT

private slots:
    // The records of closed store files whose flag is off, read apart: each with its text and
    // number as stored (a text may hold any character), only from entities that have all three
    // properties; none for a folder without store files.
    void unflaggedRecordsAreReadApart()
    {
        QTemporaryDir tmp;
        const std::string odd = "u-\t2\n\xe0\xb2\x95";
        {
            auto store = Store::open(dirOf(tmp), model());
            Shop on = shop("u-1", "Nandi", 10);
            on.active = true;
            Shop off = shop(odd, "Kaveri", 20);
            Shop off2 = shop("u-3", "Tunga", -30);
            store->box<Shop>().put(on);
            store->box<Shop>().put(off);
            store->box<Shop>().put(off2);
        }
        const auto picked = unflaggedRecordsOfFiles(dirOf(tmp), "active", "uuid", "code");
        QVERIFY(picked.has_value());
        QCOMPARE(picked->size(), size_t(2));
        QCOMPARE(QString::fromStdString((*picked)[0].entity), QString("Shop"));
        QCOMPARE((*picked)[0].key, odd);
        QCOMPARE((*picked)[0].stamp, int64_t(20));
        QCOMPARE((*picked)[1].key, std::string("u-3"));
        QCOMPARE((*picked)[1].stamp, int64_t(-30));
        QVERIFY(unflaggedRecordsOfFiles(dirOf(tmp), "active", "name", "rating")->empty()); // no Long "rating"
        QCOMPARE(unflaggedRecordsOfFiles(dirOf(tmp, "none"), "active", "uuid", "code"), std::nullopt);
    }

    void opensCreatesOnlyLmdbFilesAndRefusesSecondOpen()
    {
        QTemporaryDir tmp;
        const auto dir = dirOf(tmp);
        auto store = Store::open(dir, model());
        QVERIFY(store->isOpen());

        StoreError code{};
        const QString err = errorOf([&] { Store::open(dir, model()); }, &code);
        QCOMPARE(code, StoreError::AlreadyOpen);
        QVERIFY2(err.contains("already open"), qPrintable(err));
        // The same folder reached by another spelling is the same store.
        QCOMPARE((errorOf([&] { Store::open(dir / "." , model()); }, &code), code), StoreError::AlreadyOpen);

        Shop s = shop("u-1", "Corner");
        store->box<Shop>().put(s);
        store->close();
        QVERIFY(!store->isOpen());
        QCOMPARE(errorOf([&] { store->box<Shop>(); }, &code).isEmpty(), false);
        QCOMPARE(code, StoreError::Closed);

        QStringList files = QDir(QString::fromStdString(dir.string())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        files.sort();
        QCOMPARE(files, (QStringList{"data.mdb", "lock.mdb"}));

        auto again = Store::open(dir, model());   // closing frees the folder
        QCOMPARE(again->box<Shop>().count(), uint64_t(1));
    }

    void idsAreGivenOnceAndSurviveRestarts()
    {
        QTemporaryDir tmp;
        const auto dir = dirOf(tmp);
        uint64_t last = 0;
        {
            auto store = Store::open(dir, model());
            auto box = store->box<Shop>();
            Shop a = shop("a", "A"), b = shop("b", "B");
            QCOMPARE(box.put(a), uint64_t(1));
            QCOMPARE(a.id, uint64_t(1));
            QCOMPARE(box.put(b), uint64_t(2));
            b.name = "B2";
            QCOMPARE(box.put(b), uint64_t(2));   // replaces
            QCOMPARE(box.count(), uint64_t(2));
            QCOMPARE(box.get(2)->name, std::string("B2"));
            QVERIFY(box.remove(2));
            QVERIFY(!box.remove(2));
            last = b.id;
        }
        auto store = Store::open(dir, model());
        auto box = store->box<Shop>();
        Shop c = shop("c", "C");
        box.put(c);
        QVERIFY(c.id > last);   // the removed highest id is not given again
        QCOMPARE(box.removeAll(), uint64_t(2));
        QCOMPARE(box.count(), uint64_t(0));
        Shop d = shop("d", "D");
        box.put(d);
        QVERIFY(d.id > c.id);
        QVERIFY(!box.get(1).has_value());
        auto many = box.getMany({d.id, 999});
        QCOMPARE(many.size(), size_t(2));
        QVERIFY(many[0].has_value() && !many[1].has_value());
    }

    void valuesRoundTrip()
    {
        QTemporaryDir tmp;
        auto store = Store::open(dirOf(tmp), model());
        auto box = store->box<Shop>();
        Shop s = shop("ü-ಕ-1", "ಅಂಗಡಿ മലയാളം", -42);
        s.active = true;
        s.rating = 4.25;
        s.note = "";
        box.put(s);
        Shop empty;   // every value a default, note absent
        empty.uuid = "x";
        box.put(empty);
        auto got = box.get(s.id);
        QVERIFY(got);
        QCOMPARE(got->uuid, s.uuid);
        QCOMPARE(got->name, s.name);
        QCOMPARE(got->code, int64_t(-42));
        QCOMPARE(got->active, true);
        QCOMPARE(got->rating, 4.25);
        QVERIFY(got->note.has_value() && got->note->empty());   // present empty text stays present
        auto e = box.get(empty.id);
        QVERIFY(!e->note.has_value());
        QCOMPARE(e->code, int64_t(0));
        QCOMPARE(box.getAll().size(), size_t(2));
    }

    void uniqueViolationStoresNothing()
    {
        QTemporaryDir tmp;
        auto store = Store::open(dirOf(tmp), model());
        auto box = store->box<Shop>();
        Shop a = shop("same", "A");
        box.put(a);

        Shop b = shop("same", "B");
        StoreError code{};
        QString err = errorOf([&] { box.put(b); }, &code);
        QCOMPARE(code, StoreError::UniqueViolation);
        QVERIFY2(err.contains("Shop.uuid") && err.contains("same"), qPrintable(err));
        QCOMPARE(b.id, uint64_t(0));   // the id given during the failed put is taken back

        std::vector<Shop> batch{shop("fresh", "F"), shop("same", "S")};
        QVERIFY(!errorOf([&] { box.putMany(batch); }).isEmpty());
        QCOMPARE(batch[0].id, uint64_t(0));
        QCOMPARE(box.count(), uint64_t(1));
        QVERIFY(!box.query(Shop_::uuid.equals("fresh")).build().findFirst());

        std::vector<Shop> twins{shop("twin", "1"), shop("twin", "2")};   // equal within one batch
        QCOMPARE((errorOf([&] { box.putMany(twins); }, &code), code), StoreError::UniqueViolation);
        QCOMPARE(box.count(), uint64_t(1));

        // Replacing a record with its own value, and reusing a value freed by a change, are fine.
        a.name = "A2";
        box.put(a);
        a.uuid = "other";
        box.put(a);
        Shop c = shop("same", "C");
        box.put(c);
        QCOMPARE(box.count(), uint64_t(2));

        // A non-unique hashed index accepts equal values.
        auto tickets = store->box<Ticket>();
        Ticket t1, t2;
        t1.uuid = t2.uuid = "dup";
        tickets.put(t1);
        tickets.put(t2);
        QCOMPARE(tickets.query(Ticket_::uuid.equals("dup")).build().count(), uint64_t(2));
    }

    void oneWriteSeesItsOwnChangesAndIsUndoneWhole()
    {
        QTemporaryDir tmp;
        auto store = Store::open(dirOf(tmp), model());
        auto tickets = store->box<Ticket>();
        Ticket kept;
        kept.uuid = "kept";
        tickets.put(kept);

        Ticket a, b;
        a.uuid = "in-write";
        b.uuid = "in-write";
        const QString err = errorOf([&] {
            store->write([&](detail::WriteContext&) {
                tickets.put(a);   // joins the running write
                tickets.put(b);
                // Reads inside the write see its records and their index entries.
                QCOMPARE(tickets.query(Ticket_::uuid.equals("in-write")).build().count(), uint64_t(2));
                QCOMPARE(tickets.count(), uint64_t(3));
                b.title = "changed";
                tickets.put(b);
                QCOMPARE(tickets.query(Ticket_::uuid.equals("in-write")).build().findIds(), (std::vector<uint64_t>{a.id, b.id}));
                throw StoreException("abandoned");
            });
        });
        QCOMPARE(err, QString("abandoned"));
        QCOMPARE(a.id, uint64_t(0));
        QCOMPARE(b.id, uint64_t(0));
        QCOMPARE(tickets.count(), uint64_t(1));
        QCOMPARE(tickets.query(Ticket_::uuid.equals("in-write")).build().count(), uint64_t(0));
        tickets.put(a);
        QCOMPARE(tickets.query(Ticket_::uuid.equals("in-write")).build().findIds(), (std::vector<uint64_t>{a.id}));
    }

    // Named values live in the files with the records: kept across a reopen, changed only by a
    // write that commits, read by the checker's count as no record, and gone with the files.
    void namedValuesGoWithTheRecords()
    {
        QTemporaryDir tmp;
        {
            auto store = Store::open(dirOf(tmp), model());
            QCOMPARE(store->value("mark"), std::nullopt);
            store->setValue("mark", "1000");
            store->setValue("other", std::string("a\0b", 3));
            const QString err = errorOf([&] {
                store->write([&](detail::WriteContext& ctx) {
                    ctx.putValue("mark", "2000");
                    QCOMPARE(store->value("mark"), std::optional<std::string>("2000")); // seen inside the write
                    throw StoreException("abandoned");
                });
            });
            QCOMPARE(err, QString("abandoned"));
            QCOMPARE(store->value("mark"), std::optional<std::string>("1000"));
            QCOMPARE(store->recordCount(), uint64_t(0));
        }
        QCOMPARE(recordCountOfFiles(dirOf(tmp)), std::optional<uint64_t>(0));
        QCOMPARE(checkStoreFiles(dirOf(tmp), model()), uint64_t(0));
        auto store = Store::open(dirOf(tmp), model());
        QCOMPARE(store->value("mark"), std::optional<std::string>("1000"));
        QCOMPARE(store->value("other"), std::optional<std::string>(std::string("a\0b", 3)));
        QCOMPARE(store->value("model"), std::nullopt); // not the store's own entries
    }

    void modelIdentifiersRoundTrip()
    {
        QTemporaryDir tmp;
        const auto dir = dirOf(tmp);
        { auto store = Store::open(dir, model()); }
        auto store = Store::open(dir, model());
        const Model stored = store->storedModel();
        const Model code = baseModel();
        QCOMPARE(stored.entities.size(), code.entities.size());
        QVERIFY(stored.lastEntity == code.lastEntity && stored.lastIndex == code.lastIndex && stored.lastRelation == code.lastRelation);
        for (size_t i = 0; i < code.entities.size(); ++i) {
            const auto& a = stored.entities[i];
            const auto& b = code.entities[i];
            QCOMPARE(a.name, b.name);
            QVERIFY(a.id == b.id && a.lastProperty == b.lastProperty && a.flags == b.flags);
            QCOMPARE(a.properties.size(), b.properties.size());
            for (size_t p = 0; p < b.properties.size(); ++p) {
                QCOMPARE(a.properties[p].name, b.properties[p].name);
                QVERIFY(a.properties[p].id == b.properties[p].id);
                QVERIFY(a.properties[p].type == b.properties[p].type);
                QCOMPARE(a.properties[p].flags, b.properties[p].flags);
                QVERIFY(a.properties[p].index == b.properties[p].index);
                QCOMPARE(a.properties[p].targetEntity, b.properties[p].targetEntity);
            }
            QCOMPARE(a.relations.size(), b.relations.size());
            for (size_t r = 0; r < b.relations.size(); ++r)
                QVERIFY(a.relations[r].name == b.relations[r].name && a.relations[r].id == b.relations[r].id &&
                        a.relations[r].target == b.relations[r].target);
        }
    }

    void modelMismatchIsRefused_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("named");
        QTest::newRow("entity uid") << 0 << "entity Shop";
        QTest::newRow("entity renamed") << 1 << "entity id 4 is Tag in the store but Label";
        QTest::newRow("property uid") << 2 << "property Shop.name";
        QTest::newRow("property id") << 3 << "property Shop.name";
        QTest::newRow("property type") << 4 << "Shop.code";
        QTest::newRow("index id") << 5 << "Shop.uuid";
        QTest::newRow("relation uid") << 6 << "Ticket.tags";
        QTest::newRow("link target") << 7 << "Ticket.shopId";
        QTest::newRow("last property id lowered") << 8 << "last property id of Ticket";
        QTest::newRow("renamed property keeps id") << 9 << "property id 3 of Shop";
    }

    void modelMismatchIsRefused()
    {
        QFETCH(int, change);
        QFETCH(QString, named);
        QTemporaryDir tmp;
        const auto dir = dirOf(tmp);
        {
            auto store = Store::open(dir, model());
            Shop s = shop("u", "kept");
            store->box<Shop>().put(s);
        }
        Model m = baseModel();
        auto& shopDef = m.entities[0];
        auto& ticketDef = m.entities[1];
        switch (change) {
        case 0: shopDef.id.uid = 7001; break;
        case 1: m.entities[3].name = "Label"; break;
        case 2: shopDef.properties[2].id.uid = 7002; break;
        case 3: shopDef.properties[2].id = {8, 1103}; shopDef.lastProperty = {8, 1103}; break;
        case 4: shopDef.properties[3].type = PropertyType::Double; break;
        case 5: shopDef.properties[1].index = {6, 1906}; m.lastIndex = {6, 1906}; break;
        case 6: ticketDef.relations[0].id.uid = 7003; break;
        case 7: ticketDef.properties[2].targetEntity = "Tag"; break;
        case 8: ticketDef.lastProperty = {9, 1209}; break;
        case 9: shopDef.properties[2].name = "title"; break;
        }
        StoreError code{};
        const QString err = errorOf([&] { Store::open(dir, bindAll(m)); }, &code);
        QVERIFY2(code == StoreError::ModelMismatch, qPrintable(err));
        QVERIFY2(err.contains(named), qPrintable(err));

        // The refused open changed nothing: the store still opens with its own model.
        auto store = Store::open(dir, model());
        QCOMPARE(store->box<Shop>().get(1)->name, std::string("kept"));
    }

    void modelMayGrow()
    {
        QTemporaryDir tmp;
        const auto dir = dirOf(tmp);
        {
            auto store = Store::open(dir, model());
            std::vector<Shop> shops{shop("a", "A", 5), shop("b", "B", 6)};
            store->box<Shop>().putMany(shops);
        }
        // A new property with an index, and a new entity, both with new ids.
        Model m = baseModel();
        auto& s = m.entities[0];
        s.properties.push_back(PropertyDef{"region", PropertyType::String, {8, 1108}, PropertyFlag::Hashed, {6, 1906}, ""});
        s.lastProperty = {8, 1108};
        EntityDef extra;
        extra.name = "Extra";
        extra.id = {5, 1005};
        extra.properties.push_back(PropertyDef{"id", PropertyType::Long, {1, 1601}, PropertyFlag::Id, {}, ""});
        extra.lastProperty = {1, 1601};
        m.entities.push_back(extra);
        m.lastEntity = {5, 1005};
        m.lastIndex = {6, 1906};
        auto store = Store::open(dir, bindAll(m));
        QCOMPARE(store->box<Shop>().count(), uint64_t(2));
        QCOMPARE(store->box<Shop>().query(Shop_::code.equals(6)).build().findFirst()->name, std::string("B"));
        QCOMPARE(store->storedModel().entities.size(), size_t(5));
    }

    void damagedRecordsFailClearly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << QByteArray() << "too short";
        QTest::newRow("garbage") << QByteArray("\xff\xff\xff\x7f garbage bytes") << "root offset";
        // A valid record whose text bytes are not UTF-8 (built below).
        QTest::newRow("bad utf-8") << QByteArray("utf8") << "UTF-8";
        QTest::newRow("cut off") << QByteArray("cut") << "";
    }

    void damagedRecordsFailClearly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        QTemporaryDir tmp;
        const auto dir = dirOf(tmp);
        std::vector<uint8_t> planted(bytes.begin(), bytes.end());
        if (bytes == "utf8" || bytes == "cut") {
            flatbuffers::FlatBufferBuilder fbb;
            fbb.ForceDefaults(true);
            Shop s = shop("u", std::string("bad \xC3\x28 text"));
            s.id = 1;
            writeShop(s, fbb);
            planted.assign(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
            if (bytes == "cut") {
                // A valid name, then the record cut short before its texts end.
                fbb.Clear();
                s.name = "fine";
                writeShop(s, fbb);
                planted.assign(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize() - 6);
            }
        }
        { auto store = Store::open(dir, model()); Shop ok = shop("ok", "fine"); store->box<Shop>().put(ok); }
        plantRecord(dir, 1, 1, planted);

        auto store = Store::open(dir, model());
        auto box = store->box<Shop>();
        StoreError code{};
        const QString err = errorOf([&] { box.get(1); }, &code);
        QCOMPARE(code, StoreError::DamagedRecord);
        QVERIFY2(err.contains(why) && err.contains("Shop 1"), qPrintable(err));
        QCOMPARE((errorOf([&] { box.getAll(); }, &code), code), StoreError::DamagedRecord);
        QCOMPARE((errorOf([&] { box.query(Shop_::name.contains("x")).build().find(); }, &code), code), StoreError::DamagedRecord);
        const QString verified = errorOf([&] { store->verifyRecords(); }, &code);
        QCOMPARE(code, StoreError::DamagedRecord);
        QVERIFY2(verified.contains("Shop 1"), qPrintable(verified));
        QCOMPARE(box.count(), uint64_t(1));
        // The damaged record can be replaced and removed.
        Shop fix = shop("ok", "new");
        fix.id = 1;
        box.put(fix);
        QCOMPARE(box.get(1)->name, std::string("new"));
        store->verifyRecords();
        QVERIFY(box.remove(1));
    }

    void foreignDataFileIsRefused()
    {
        QTemporaryDir tmp;
        const auto dir = dirOf(tmp);
        std::filesystem::create_directories(dir);
        QFile f(QString::fromStdString((dir / "data.mdb").string()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64 * 1024, 'x'));
        f.close();
        StoreError code{};
        const QString err = errorOf([&] { Store::open(dir, model()); }, &code);
        QCOMPARE(code, StoreError::Storage);
        QVERIFY2(err.contains("Cannot open the store"), qPrintable(err));
        // The failed open left the folder free for a later open.
        QFile::remove(f.fileName());
        QVERIFY(Store::open(dir, model())->isOpen());
    }

    // Files of another program in the store folder are refused, named, and left as they were:
    // a plain LMDB file with its own keys (in the main database, in a named one, or under the
    // name our model is kept in) and a store of this layer whose model shares no entity.
    void foreignFilesAreRefusedAndLeftAsTheyWere_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("why");
        QTest::newRow("plain keys") << "plain" << "keeps no model";
        QTest::newRow("named database") << "named" << "keeps no model";
        QTest::newRow("a plain key named meta") << "meta" << "keeps no model";
        QTest::newRow("another model") << "model" << "(Invoice) shares no entity";
    }

    void foreignFilesAreRefusedAndLeftAsTheyWere()
    {
        QFETCH(QString, content);
        QFETCH(QString, why);
        QTemporaryDir tmp;
        const auto dir = dirOf(tmp);
        std::filesystem::create_directories(dir);
        if (content == "model") {
            ModelBuilder b;
            b.entity("Invoice", {1, 5001}).property("id", PropertyType::Long, {1, 5101}, PropertyFlag::Id).lastProperty({1, 5101});
            b.lastEntity({1, 5001});
            Store::open(dir, b.build());
        } else {
            MDB_env* env = nullptr;
            QCOMPARE(mdb_env_create(&env), 0);
            mdb_env_set_maxdbs(env, 4);
            QCOMPARE(mdb_env_open(env, dir.string().c_str(), 0, 0664), 0);
            MDB_txn* txn = nullptr;
            QCOMPARE(mdb_txn_begin(env, nullptr, 0, &txn), 0);
            MDB_dbi dbi;
            QCOMPARE(mdb_dbi_open(txn, content == "named" ? "accounts" : nullptr, MDB_CREATE, &dbi), 0);
            std::string key = content == "meta" ? "meta" : "balance", value = "1250";
            MDB_val k{key.size(), key.data()}, v{value.size(), value.data()};
            QCOMPARE(mdb_put(txn, dbi, &k, &v, 0), 0);
            QCOMPARE(mdb_txn_commit(txn), 0);
            mdb_env_close(env);
        }
        QFile file(QString::fromStdString((dir / "data.mdb").string()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        StoreError code{};
        const QString err = errorOf([&] { Store::open(dir, model()); }, &code);
        QVERIFY2(code == StoreError::ModelMismatch, qPrintable(err));
        QVERIFY2(err.contains(QString::fromStdString(std::filesystem::weakly_canonical(dir).string())), qPrintable(err));
        QVERIFY2(err.contains(why), qPrintable(err));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // Two processes on one store, both opened before either writes: each write takes its ids
    // from the store's files, so no record of one overwrites a record of the other.
    void twoProcessesWritingOneStoreKeepEveryRecord()
    {
        QTemporaryDir tmp;
        const auto dir = dirOf(tmp);
        constexpr int kWriters = 2, kEach = 60;
        int ready[2], go[2];
        QCOMPARE(::pipe(ready), 0);
        QCOMPARE(::pipe(go), 0);
        std::vector<pid_t> children;
        for (int w = 0; w < kWriters; ++w) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                int status = 0;
                try {
                    auto store = Store::open(dir, model());
                    auto box = store->box<Shop>();
                    char c = 'r';
                    if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(2);
                    for (int i = 0; i < kEach; ++i) {
                        Shop s = shop("w" + std::to_string(w) + "-" + std::to_string(i), "N", w * 1000 + i);
                        box.put(s);   // one write each
                    }
                } catch (...) {
                    status = 3;
                }
                ::_exit(status);
            }
            children.push_back(child);
        }
        char c = 0;
        for (int w = 0; w < kWriters; ++w) QCOMPARE(::read(ready[0], &c, 1), ssize_t(1));
        const std::string goes(kWriters, 'g');
        QCOMPARE(::write(go[1], goes.data(), goes.size()), ssize_t(goes.size()));
        for (pid_t child : children) {
            int status = -1;
            ::waitpid(child, &status, 0);
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);

        auto store = Store::open(dir, model());
        auto box = store->box<Shop>();
        QCOMPARE(box.count(), uint64_t(kWriters * kEach));
        for (int w = 0; w < kWriters; ++w)
            for (int i = 0; i < kEach; ++i) {
                const std::string uuid = "w" + std::to_string(w) + "-" + std::to_string(i);
                auto found = box.query(Shop_::uuid.equals(uuid)).build().findFirst();
                QVERIFY2(found && found->code == w * 1000 + i, uuid.c_str());
            }
    }

    // A data file cut short is refused before it is mapped (mapping it faults at the first page
    // past its end), naming the file and both sizes, and the file is left as it was.
    void shortDataFileIsRefused_data()
    {
        QTest::addColumn<int>("keepPages");   // pages left; negative: pages cut off the end; 0: half
        QTest::newRow("half") << 0;
        QTest::newRow("only the two meta pages") << 2;
        QTest::newRow("last page missing") << -1;
    }

    void shortDataFileIsRefused()
    {
        QFETCH(int, keepPages);
        QTemporaryDir tmp;
        const auto dir = dirOf(tmp);
        {
            auto store = Store::open(dir, model());
            std::vector<Shop> shops;
            for (int i = 0; i < 2000; ++i) shops.push_back(shop("s-" + std::to_string(i), std::string(200, 'n'), i));
            store->box<Shop>().putMany(shops);
        }
        const auto file = dir / "data.mdb";
        const uint64_t full = std::filesystem::file_size(file);
        const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
        const uint64_t cut = keepPages == 0 ? full / 2 : keepPages > 0 ? keepPages * page : full + keepPages * page;
        QVERIFY(cut < full && cut >= 2 * page);
        std::filesystem::resize_file(file, cut);
        auto bytes = [&] {
            QFile f(QString::fromStdString(file.string()));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes();

        StoreError code{};
        const QString err = errorOf([&] { Store::open(dir, model()); }, &code);
        QCOMPARE(code, StoreError::Storage);
        QVERIFY2(err.contains(QString::fromStdString(file.string())), qPrintable(err));
        QVERIFY2(err.contains(QString::number(cut)) && err.contains(QString::number(full)), qPrintable(err));
        QCOMPARE(bytes(), before);
    }

    // A write that makes pages and frees them again before it commits leaves them unwritten: the
    // data file then ends before the last page its header counts, although no tree references a
    // page past its end. Such a store opens again with every record and takes writes, and a copy
    // of its folder (a backup) passes the check of backups and opens too.
    void fileShorterThanItsHeaderButWholeOpens_data()
    {
        QTest::addColumn<int>("bigBytes");   // one record of this size, put and removed; 0: many records
        QTest::newRow("a 1 MB record put and removed in one write") << (1 << 20);
        QTest::newRow("3,000 records put and removed in one write") << 0;
    }

    void fileShorterThanItsHeaderButWholeOpens()
    {
        QFETCH(int, bigBytes);
        QTemporaryDir tmp;
        const auto dir = dirOf(tmp), copy = dirOf(tmp, "backup");
        std::map<uint64_t, std::string> kept;
        {
            auto store = Store::open(dir, model());
            auto box = store->box<Shop>();
            for (int i = 0; i < 300; ++i) {   // one write each, as a shop saves them
                Shop s = shop("s-" + std::to_string(i), "shop " + std::to_string(i), i);
                kept[box.put(s)] = s.name;
            }
            store->write([&](detail::WriteContext&) {
                std::vector<Shop> passing;
                if (bigBytes > 0) passing.push_back(shop("big", std::string(size_t(bigBytes), 'b')));
                else
                    for (int i = 0; i < 3000; ++i) passing.push_back(shop("p-" + std::to_string(i), std::string(100, 'p'), i));
                box.putMany(passing);
                for (const Shop& s : passing) QVERIFY(box.remove(s.id));
            });
        }
        // The file is shorter than its header's last page, as LMDB left it.
        {
            MDB_env* env = nullptr;
            QCOMPARE(mdb_env_create(&env), 0);
            QCOMPARE(mdb_env_open(env, dir.c_str(), MDB_RDONLY | MDB_NOLOCK, 0664), 0);
            MDB_envinfo info;
            MDB_stat stat;
            QCOMPARE(mdb_env_info(env, &info), 0);
            QCOMPARE(mdb_env_stat(env, &stat), 0);
            mdb_env_close(env);
            QVERIFY2(std::filesystem::file_size(dir / "data.mdb") < (info.me_last_pgno + 1) * stat.ms_psize, qPrintable(QString("%1 bytes, header %2").arg(std::filesystem::file_size(dir / "data.mdb")).arg((info.me_last_pgno + 1) * stat.ms_psize)));
        }
        std::filesystem::create_directories(copy);
        for (const char* name : {"data.mdb", "lock.mdb"}) std::filesystem::copy_file(dir / name, copy / name);

        auto holdsEveryRecord = [&](const std::filesystem::path& at) {
            auto store = Store::open(at, model());
            auto box = store->box<Shop>();
            QCOMPARE(box.count(), uint64_t(kept.size()));
            for (const auto& [id, name] : kept) QCOMPARE(box.get(id)->name, name);
            QCOMPARE(box.query(Shop_::code.equals(7)).build().count(), uint64_t(1));
            Shop after = shop("after", std::string(5000, 'a'));
            box.put(after);
            QCOMPARE(box.get(after.id)->name.size(), size_t(5000));
        };
        QCOMPARE(checkStoreFiles(copy, model()), uint64_t(kept.size()));
        holdsEveryRecord(dir);
        holdsEveryRecord(copy);

        // Cut through pages its trees use, such a file is cut short all the same.
        std::filesystem::resize_file(copy / "data.mdb", std::filesystem::file_size(copy / "data.mdb") / 2);
        StoreError code{};
        QVERIFY(errorOf([&] { Store::open(copy, model()); }, &code).contains("is cut short"));
        QCOMPARE(code, StoreError::Storage);
        QVERIFY(errorOf([&] { checkStoreFiles(copy, model()); }, &code).contains("is cut short"));
        QCOMPARE(code, StoreError::Damaged);
    }

    // Files checked apart while another thread holds a lock: the process that reads them is a
    // fresh one that holds none of the program's locks. (A copy of the program made by fork holds
    // each lock as it was at the fork; code of the copy that takes one, as the allocator's does
    // under the sanitizers, waits on it for ever. Such code is stood in for by a fork handler,
    // which ends the copy at once where it would wait.)
    void filesAreCheckedApartWhileAnotherThreadHoldsALock()
    {
        QTemporaryDir tmp;
        const auto dir = dirOf(tmp);
        storeOneShop(dir);
        static std::mutex held;
        static std::atomic<bool> watching{false};
        static const int registered = pthread_atfork(nullptr, nullptr, [] {
            if (watching && !held.try_lock()) _exit(0);
        });
        QCOMPARE(registered, 0);
        std::promise<void> taken, done;
        std::thread holder([&] {
            const std::lock_guard<std::mutex> lock(held);
            taken.set_value();
            done.get_future().wait();
        });
        taken.get_future().wait();
        watching = true;
        std::optional<uint64_t> counted;
        uint64_t checked = 0;
        const QString error = errorOf([&] {
            counted = recordCountOfFiles(dir);
            checked = checkStoreFiles(dir, model());
        });
        watching = false;
        done.set_value();
        holder.join();
        QCOMPARE(error, QString());
        QCOMPARE(counted, std::optional<uint64_t>(1));
        QCOMPARE(checked, uint64_t(1));
    }

    // A program that links the store itself, started by a relative name from a folder that holds
    // a file named objectstore-check: its files are still read by the checker the build made,
    // never by that file (which would answer 7 records).
    void checkerIsNeverTakenFromTheWorkingFolder()
    {
        QTemporaryDir tmp;
        const auto dir = dirOf(tmp);
        storeOneShop(dir);
        const auto elsewhere = dirOf(tmp, "elsewhere");
        std::filesystem::create_directories(elsewhere);
        std::ofstream(elsewhere / "objectstore-check") << "#!/bin/sh\ncat >/dev/null\nprintf +7\n";
        std::filesystem::permissions(elsewhere / "objectstore-check", std::filesystem::perms::owner_all);
        QVERIFY(g_argv && g_argv[0]);
        std::string relative = "./" + std::filesystem::path(g_argv[0]).filename().string();
        struct StartedFromThere {
            char* name = g_argv[0];
            std::filesystem::path folder = std::filesystem::current_path();
            explicit StartedFromThere(std::string& relative, const std::filesystem::path& there)
            {
                g_argv[0] = relative.data();
                std::filesystem::current_path(there);
            }
            ~StartedFromThere()
            {
                std::filesystem::current_path(folder);
                g_argv[0] = name;
            }
        };
        std::optional<uint64_t> counted;
        uint64_t checked = 0;
        QString error;
        {
            const StartedFromThere there(relative, elsewhere);
            error = errorOf([&] {
                counted = recordCountOfFiles(dir);
                checked = checkStoreFiles(dir, model());
            });
        }
        QCOMPARE(error, QString());
        QCOMPARE(counted, std::optional<uint64_t>(1));
        QCOMPARE(checked, uint64_t(1));
    }

    // A checker ended from outside (a kill, the memory killer, an interrupt) judged nothing: the
    // check reports that it was stopped and cannot be run, never that the files are damaged. The
    // checker is held on a data file that is a pipe no one writes, until the signal comes.
    void stoppedCheckIsNoDamage_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGKILL") << SIGKILL;
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void stoppedCheckIsNoDamage()
    {
        QFETCH(int, sig);
        QTemporaryDir tmp;
        const auto dir = dirOf(tmp);
        std::filesystem::create_directories(dir);
        const std::filesystem::path pipe = dir / "data.mdb";
        QCOMPARE(::mkfifo(pipe.c_str(), 0600), 0);
        auto checking = std::async(std::launch::async, [&] {
            StoreError code{};
            const QString error = errorOf([&] { checkStoreFiles(dir, model()); }, &code);
            return std::pair{error, code};
        });
        // Should the checker not be found, the pipe is opened and closed until the check ends,
        // so that no test waits on it for ever.
        struct Unblock {
            const std::filesystem::path& pipe;
            std::future<std::pair<QString, StoreError>>& checking;
            ~Unblock()
            {
                while (checking.valid() && checking.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
                    ::close(::open(pipe.c_str(), O_RDWR | O_NONBLOCK));
            }
        } unblock{pipe, checking};
        pid_t checker = 0;
        QVERIFY(QTest::qWaitFor([&] { return (checker = runningChecker()) != 0; }, 10000));
        QCOMPARE(::kill(checker, sig), 0);
        const auto [error, code] = checking.get();
        QCOMPARE(code, StoreError::Storage);
        QVERIFY2(error.startsWith("Cannot check the store in ") &&
                     error.contains(QString(": the check was stopped by signal %1 (").arg(sig)),
                 qPrintable(error));
        QVERIFY(!isDamagedMessage(error.toStdString()));
    }

    void mapGrowsWhenFull()
    {
        QTemporaryDir tmp;
        StoreOptions small;
        small.initialMapSize = 1 << 20;   // 1 MiB, far too small for what follows
        auto store = Store::open(dirOf(tmp), model(), small);
        auto box = store->box<Shop>();
        std::vector<Shop> shops;
        for (int i = 0; i < 3000; ++i) shops.push_back(shop("uuid-" + std::to_string(i), std::string(1000, 'n'), i));
        box.putMany(shops);   // one transaction larger than the map
        QCOMPARE(box.count(), uint64_t(3000));
        QCOMPARE(shops.back().id, uint64_t(3000));
        QCOMPARE(box.query(Shop_::uuid.equals("uuid-2999")).build().findFirst()->code, int64_t(2999));
    }

    // A full map met at any step of a write grows the map and the write is kept whole: here the
    // step that crosses the map's end is the insert of one key's many new index entries (every
    // batch shares one code), which LMDB fails half-way. Where the map's end falls depends on the
    // records' size: one of these sizes makes the index insert cross it.
    void mapGrowsWhenIndexEntriesFillIt_data()
    {
        QTest::addColumn<int>("nameSize");
        for (int size : {1, 10, 100}) QTest::addRow("names of %d letters", size) << size;
    }

    void mapGrowsWhenIndexEntriesFillIt()
    {
        QFETCH(int, nameSize);
        QTemporaryDir tmp;
        StoreOptions small;
        small.initialMapSize = 1 << 20;
        auto store = Store::open(dirOf(tmp), model(), small);
        auto box = store->box<Shop>();
        constexpr int kBatches = 24, kEach = 400;
        for (int batch = 0; batch < kBatches; ++batch) {
            std::vector<Shop> shops;
            for (int i = 0; i < kEach; ++i) shops.push_back(shop("b" + std::to_string(batch) + "-" + std::to_string(i), std::string(size_t(nameSize), 'n'), batch));
            const QString err = errorOf([&] { box.putMany(shops); });
            QVERIFY2(err.isEmpty(), qPrintable(QString("batch %1: %2").arg(batch).arg(err)));
        }
        QCOMPARE(box.count(), uint64_t(kBatches * kEach));
        for (int batch = 0; batch < kBatches; ++batch)
            QCOMPARE(box.query(Shop_::code.equals(batch)).build().count(), uint64_t(kEach));
    }

    // A write made while a read is open (a visitor that writes) cannot resize the map under
    // the read: it is refused and undone, the read goes on, and once the read ends the same
    // write grows the map.
    void writeNeedingALargerMapDuringAReadIsRefused()
    {
        QTemporaryDir tmp;
        StoreOptions small;
        small.initialMapSize = 1 << 20;
        auto store = Store::open(dirOf(tmp), model(), small);
        auto box = store->box<Shop>();
        Shop first = shop("first", "First");
        box.put(first);
        std::vector<Shop> shops;
        for (int i = 0; i < 2000; ++i) shops.push_back(shop("uuid-" + std::to_string(i), std::string(1000, 'n'), i));
        StoreError code{};
        QString err;
        {
            detail::ReadContext read(*store);
            read.forEach(1, [&](uint64_t, detail::Bytes) {
                err = errorOf([&] { box.putMany(shops); }, &code);
                return true;
            });
            QCOMPARE(read.count(1), uint64_t(1));
            QVERIFY(read.record(1, first.id).has_value());
        }
        QCOMPARE(code, StoreError::Storage);
        QVERIFY2(err.contains("cannot grow while a read"), qPrintable(err));
        QCOMPARE(box.count(), uint64_t(1));
        QCOMPARE(shops.front().id, uint64_t(0));
        box.putMany(shops);
        QCOMPARE(box.count(), uint64_t(2001));
        QCOMPARE(box.get(first.id)->name, std::string("First"));
    }

    void killedWriterLosesNothingCommitted()
    {
        QTemporaryDir tmp;
        const auto dir = dirOf(tmp);
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(fds[0]);
            try {
                auto store = Store::open(dir, model());
                auto box = store->box<Shop>();
                for (uint64_t i = 0;; ++i) {
                    Shop s = shop("k-" + std::to_string(i), std::string(200 + i % 300, 'x'), int64_t(i));
                    box.put(s);   // committed when put returns
                    if (::write(fds[1], &s.id, sizeof s.id) != sizeof s.id) ::_exit(2);
                }
            } catch (...) {
                ::_exit(3);
            }
        }
        ::close(fds[1]);
        uint64_t id = 0, lastCommitted = 0;
        while (lastCommitted < 400 && ::read(fds[0], &id, sizeof id) == sizeof id) lastCommitted = id;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(fds[0]);
        QVERIFY(WIFSIGNALED(status));
        QVERIFY(lastCommitted >= 400);

        auto store = Store::open(dir, model());
        auto box = store->box<Shop>();
        QVERIFY(box.count() >= lastCommitted);
        for (uint64_t i = 1; i <= lastCommitted; ++i) {
            auto s = box.get(i);
            QVERIFY2(s, qPrintable(QString("record %1 lost").arg(i)));
            QCOMPARE(s->code, int64_t(i - 1));
            QCOMPARE(s->name.size(), size_t(200 + (i - 1) % 300));
        }
        // Writing goes on after the crash, with fresh ids.
        Shop after = shop("after", "A");
        box.put(after);
        QVERIFY(after.id > box.count() - 1);
    }
};

QTEST_GUILESS_MAIN(TstStore)
#include "tst_store.moc"
