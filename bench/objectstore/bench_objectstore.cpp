// Puts 100k product-shaped records in one transaction, gets each by id, finds records by uuid
// through the index and runs a contains query: with the object store, with SQLite (WAL, one
// transaction, an index on uuid) and with raw LMDB put/get of the same record bytes and the same
// index entries the store keeps (uuid hash, category and unit -> id). Then 1,000 durable
// transactions of one new record each, as a shop saves one sale at a time: the store, raw LMDB
// (synced commits) and SQLite in WAL mode with synchronous=FULL (synced commits too).
//   bench_objectstore [record count] [folder] [store-only]
#include <objectstore/objectstore.h>

#include <lmdb.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace objectstore;
namespace fs = std::filesystem;

namespace {

// An id of 0 stands for a record not stored yet, so main() sets ids back to 0 before putting the
// same products into a fresh store. The optional fields can keep "no value" apart from 0 or empty
// text.
struct Product {
    uint64_t id = 0;
    std::string uuid;
    std::optional<int64_t> serverId;
    std::optional<int64_t> shopId;
    std::string sku;
    std::string barcode;
    double purchasePrice = 0;
    double salePrice = 0;
    double taxPercent = 0;
    bool status = true;
    uint64_t categoryId = 0;
    uint64_t unitId = 0;
    std::string translationsJson;
    bool synced = false;
    bool deleted = false;
    int64_t updatedAt = 0;
    std::optional<std::string> deviceId;
};

// Query handles for the two fields searched below. Their numbers have to match the slots used in
// writeProduct, decodeProduct and benchModel.
struct Product_ {
    static constexpr Property<Product, std::string> uuid{2};
    static constexpr Property<Product, std::string> sku{5};
};

// Turns a product into the record bytes, for the store through the binding and for the LMDB+codec
// runs directly. The result stays in fbb, where the caller picks it up.
uint64_t writeProduct(const Product& p, flatbuffers::FlatBufferBuilder& fbb)
{
    RecordWriter w(fbb);
    // FlatBuffers cannot build a string while a table is open, so the texts are written before
    // begin() and the table later takes just their offsets.
    auto uuid = w.text(p.uuid);
    auto sku = w.text(p.sku);
    auto barcode = w.text(p.barcode);
    auto tr = w.text(p.translationsJson);
    auto device = w.text(p.deviceId);
    w.begin();
    // The slot numbers are the record format: writer, reader and model must agree on them. Slot 13
    // is not used in any of the three, so the numbers after it must not be closed up on one side
    // alone.
    w.addId(p.id);
    w.addText(2, uuid);
    w.addLong(3, p.serverId);
    w.addLong(4, p.shopId);
    w.addText(5, sku);
    w.addText(6, barcode);
    w.addDouble(7, p.purchasePrice);
    w.addDouble(8, p.salePrice);
    w.addDouble(9, p.taxPercent);
    w.addBool(10, p.status);
    w.addLink(11, p.categoryId);
    w.addLink(12, p.unitId);
    w.addText(14, tr);
    w.addBool(15, p.synced);
    w.addBool(16, p.deleted);
    w.addLong(17, p.updatedAt);
    w.addText(18, device);
    w.finish();
    return p.id;
}

// Declared ahead because readProduct forwards to it. The binding's reader takes a Store, which
// decoding does not need; the raw LMDB run has none and calls decodeProduct directly.
Product decodeProduct(const uint8_t* data, size_t size);
Product readProduct(Store&, const uint8_t* data, size_t size) { return decodeProduct(data, size); }

Product decodeProduct(const uint8_t* data, size_t size)
{
    RecordView r(data, size);
    Product p;
    p.id = r.getId();
    p.uuid = r.getText(2);
    p.serverId = r.optionalLong(3);
    p.shopId = r.optionalLong(4);
    p.sku = r.getText(5);
    p.barcode = r.getText(6);
    p.purchasePrice = r.getDouble(7);
    p.salePrice = r.getDouble(8);
    p.taxPercent = r.getDouble(9);
    p.status = r.getBool(10);
    p.categoryId = r.getLink(11);
    p.unitId = r.getLink(12);
    p.translationsJson = r.getText(14);
    p.synced = r.getBool(15);
    p.deleted = r.getBool(16);
    p.updatedAt = r.getLong(17);
    p.deviceId = r.optionalText(18);
    return p;
}

// Describes the entities to the store and ties the Product type to its codec. The first number of
// each property pair is the slot that writeProduct fills.
Model benchModel()
{
    ModelBuilder b;
    // Category and Unit have nothing but an id: they are here as targets for the two links of
    // Product, and no records of them are put.
    b.entity("Category", {1, 101}).property("id", PropertyType::Long, {1, 111}, PropertyFlag::Id).lastProperty({1, 111});
    b.entity("Unit", {2, 102}).property("id", PropertyType::Long, {1, 121}, PropertyFlag::Id).lastProperty({1, 121});
    b.entity("Product", {3, 103})
        .property("id", PropertyType::Long, {1, 131}, PropertyFlag::Id)
        .property("uuid", PropertyType::String, {2, 132}, PropertyFlag::Hashed).index({1, 191})
        .property("serverId", PropertyType::Long, {3, 133})
        .property("shopId", PropertyType::Long, {4, 134})
        .property("sku", PropertyType::String, {5, 135})
        .property("barcode", PropertyType::String, {6, 136})
        .property("purchasePrice", PropertyType::Double, {7, 137})
        .property("salePrice", PropertyType::Double, {8, 138})
        .property("taxPercent", PropertyType::Double, {9, 139})
        .property("status", PropertyType::Bool, {10, 140})
        .property("categoryId", PropertyType::Relation, {11, 141}, PropertyFlag::Indexed | PropertyFlag::SkipZero).linksTo("Category", {2, 192})
        .property("unitId", PropertyType::Relation, {12, 142}, PropertyFlag::Indexed | PropertyFlag::SkipZero).linksTo("Unit", {3, 193})
        .property("translationsJson", PropertyType::String, {14, 144})
        .property("synced", PropertyType::Bool, {15, 145})
        .property("deleted", PropertyType::Bool, {16, 146})
        .property("updatedAt", PropertyType::Long, {17, 147})
        .property("deviceId", PropertyType::String, {18, 148})
        .lastProperty({18, 148});
    // These repeat the highest entity and index pairs used above, so a new entity or index needs
    // them moved along.
    b.lastEntity({3, 103}).lastIndex({3, 193});
    Model m = b.build();
    // The 3 is the entity number of Product, the same one later passed to rc.record(). The two
    // lambdas read and set the id of a product.
    m.bind(Binding<Product>{3, writeProduct, readProduct, [](const Product& p) { return p.id; },
                            [](Product& p, uint64_t id) { p.id = id; }, {}, {}});
    return m;
}

// Draws 32 hex digits, one generator call each, and leaves the dashes at 8, 13, 18 and 23, which
// gives the 8-4-4-4-12 form.
std::string uuidOf(std::mt19937_64& rng)
{
    static const char* hex = "0123456789abcdef";
    std::string s(36, '-');
    for (size_t i = 0; i < s.size(); ++i)
        if (i != 8 && i != 13 && i != 18 && i != 23) s[i] = hex[rng() & 15];
    // Position 14 is the version digit of a uuid. It overwrites a digit already drawn, so the
    // number of draws per uuid stays the same.
    s[14] = '4';
    return s;
}

// Makes n products that depend just on their position and a fixed seed, so separate runs compare
// the same data. For i = 41 the sku is SKU-100041, the purchase price 51, the sale price 61.2, the
// category 2 and the unit 2.
std::vector<Product> makeProducts(size_t n)
{
    std::mt19937_64 rng(42);
    std::vector<Product> out(n);
    for (size_t i = 0; i < n; ++i) {
        Product& p = out[i];
        p.uuid = uuidOf(rng);
        // The optional fields are set on each product; the SQLite inserts rely on this when they
        // dereference them.
        p.serverId = int64_t(i + 1000);
        p.shopId = 7;
        p.sku = "SKU-" + std::to_string(100000 + i);
        p.barcode = std::to_string(8900000000000ull + i);
        p.purchasePrice = 10.0 + double(i % 500);
        p.salePrice = p.purchasePrice * 1.2;
        p.taxPercent = 18;
        // Categories run from 1 to 40 and units from 1 to 8, never 0, so each product has an entry
        // in both indexes. With 100,000 products that is 2,500 ids per category and 12,500 per
        // unit, which makes these indexes heavy in duplicates.
        p.categoryId = 1 + i % 40;
        p.unitId = 1 + i % 8;
        p.translationsJson = "{\"en\":\"Product " + std::to_string(i) + "\",\"kn\":\"ಉತ್ಪನ್ನ " + std::to_string(i) + "\"}";
        p.updatedAt = 1700000000000 + int64_t(i);
        p.deviceId = "device-0001";
    }
    return out;
}

// The store's key for a hashed text index (FNV-1a with a 64-bit finaliser), so that the raw
// LMDB side writes the same index keys.
uint64_t hashText(std::string_view text)
{
    uint64_t h = 0xcbf29ce484222325ull;
    // Bytes are taken as unsigned: a signed char of 0x80 or above would be sign-extended and
    // change the upper bits of h. The multiplication wraps modulo 2^64, which is well defined for
    // unsigned types.
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    // The shifts fold high bits into low ones and the multiplications carry low bits upwards. Each
    // step can be undone, as the multipliers are odd, so this mixing adds no collisions to those
    // of the loop.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// The raw LMDB side's copy of the store's three indexes: value key -> record ids, the same
// database flags as the store's.
struct RawIndexes {
    // DUPSORT lets one key hold many ids in sorted order, and DUPFIXED requires them to be of one
    // size. The two INTEGER flags make LMDB compare keys and ids as native integers, not byte by
    // byte, so both must be passed as whole 64-bit values.
    static constexpr unsigned kFlags = MDB_CREATE | MDB_DUPSORT | MDB_DUPFIXED | MDB_INTEGERDUP | MDB_INTEGERKEY;
    MDB_dbi uuid = 0, category = 0, unit = 0;

    // Needs a write transaction, since the databases are created on first use. The prefix keeps
    // the index sets of the "records" and "codec" runs apart within one environment. Other
    // transactions may use the handles once this one has committed.
    void open(MDB_txn* txn, const std::string& prefix)
    {
        if (mdb_dbi_open(txn, (prefix + "-uuid").c_str(), kFlags, &uuid) != 0 ||
            mdb_dbi_open(txn, (prefix + "-category").c_str(), kFlags, &category) != 0 ||
            mdb_dbi_open(txn, (prefix + "-unit").c_str(), kFlags, &unit) != 0) {
            std::fprintf(stderr, "LMDB: cannot open the index databases\n");
            std::exit(1);
        }
    }
    static bool put(MDB_txn* txn, MDB_dbi dbi, uint64_t key, uint64_t id)
    {
        MDB_val k{sizeof key, &key}, v{sizeof id, &id};
        // NODUPDATA makes LMDB report MDB_KEYEXIST when this key already holds this id. That
        // counts as success, so adding an entry twice changes nothing.
        const int rc = mdb_put(txn, dbi, &k, &v, MDB_NODUPDATA);
        return rc == 0 || rc == MDB_KEYEXIST;
    }
    // One record's entries (category and unit 0 are not indexed, as in the store).
    bool add(MDB_txn* txn, const Product& p, uint64_t id) const
    {
        // Stops at the first entry that fails. The caller must then not commit, or the record
        // would be stored with part of its index entries.
        return put(txn, uuid, hashText(p.uuid), id) && (p.categoryId == 0 || put(txn, category, p.categoryId, id)) &&
               (p.unitId == 0 || put(txn, unit, p.unitId, id));
    }
    // Many records' entries, each index sorted by key first and appended where it can be: the
    // best a plain LMDB program can do for a bulk load.
    bool addAll(MDB_txn* txn, const std::vector<Product>& products) const
    {
        std::vector<std::pair<uint64_t, uint64_t>> entries;
        entries.reserve(products.size());
        // Fills one index from the key that keyOf gives. The id is the position plus 1, the same
        // number under which the raw records are stored, and a key of 0 is left out.
        auto load = [&](MDB_dbi dbi, auto keyOf) {
            entries.clear();
            for (size_t i = 0; i < products.size(); ++i)
                if (const uint64_t key = keyOf(products[i])) entries.emplace_back(key, i + 1);
            // Pairs sort by key and then by id, the order the append below needs. Products 0, 1
            // and 40 have categories 1, 2 and 1, which gives (1, 1), (1, 41), (2, 2).
            std::sort(entries.begin(), entries.end());
            MDB_cursor* cur = nullptr;
            mdb_cursor_open(txn, dbi, &cur);
            bool ok = true;
            for (auto [key, id] : entries) {
                // key and id are copies local to this iteration; LMDB copies what they point to
                // during the put.
                MDB_val k{sizeof key, &key}, v{sizeof id, &id};
                // APPENDDUP places an id after the last one of its key without searching among the
                // duplicates, and is refused if the id is not greater than that one. One refusal
                // makes the whole load return false.
                if (mdb_cursor_put(cur, &k, &v, MDB_APPENDDUP) != 0) ok = false;
            }
            mdb_cursor_close(cur);
            return ok;
        };
        return load(uuid, [](const Product& p) { return hashText(p.uuid); }) &&
               load(category, [](const Product& p) { return p.categoryId; }) &&
               load(unit, [](const Product& p) { return p.unitId; });
    }
};

using Clock = std::chrono::steady_clock;
// Returns fractional milliseconds. The steady clock does not jump when the system time is
// adjusted.
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Accepts the three codes that mean success, so it fits exec and prepare (OK) as well as step
// (DONE for an insert, ROW for a result). Anything else prints the connection's last message and
// ends the program.
void sqliteCheck(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// One line of the result table, in milliseconds. A cell of 0 means not measured: best() overwrites
// it and the printing shows a dash in the LMDB columns.
struct Row {
    const char* name;
    double store = 0, sqlite = 0, lmdb = 0, lmdbCodec = 0;
};

// Results of the timed reads are added here. Accesses to a volatile must be carried out, so the
// compiler cannot drop the reads as unused.
volatile uint64_t g_sink = 0;

} // namespace

int main(int argc, char** argv)
{
    // The arguments are positional: to pass store-only, a count and a folder have to be given too.
    const size_t n = argc > 1 ? std::stoul(argv[1]) : 100000;
    // Everything in this folder is deleted at the start of each round and again at the end, so it
    // must not hold anything worth keeping.
    const fs::path root = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "bench_objectstore";
    const size_t lookups = std::min<size_t>(n, 10000);
    const bool storeOnly = argc > 3 && std::string(argv[3]) == "store-only";   // for profiling

    const int rounds = 3;   // each cell keeps the best of its rounds, against noise from other load
    std::printf("records: %zu, uuid lookups: %zu, rounds: %d, folder: %s\n", n, lookups, rounds, root.string().c_str());
    auto products = makeProducts(n);
    const size_t small = 1000;   // durable transactions of one record each
    // The order matters: the code below fills the cells by position, from rows[0] to rows[4].
    std::vector<Row> rows{{"put all, one transaction"}, {"get each by id (warm)"}, {"find by uuid (index)"},
                          {"contains query (sku, case ignored)"}, {"1,000 transactions of one record"}};
    // Fixed seed: the store and SQLite look up the same positions, in the same order, in each
    // round. A position may come up more than once.
    std::mt19937_64 pick(7);
    std::vector<size_t> lookupIdx(lookups);
    for (auto& i : lookupIdx) i = pick() % n;
    // The sku is 100000 + i, so the matches are i = 23400 to 23499, and a run of 23,400 records or
    // fewer finds none. The lower case makes the search depend on ignoring case.
    const std::string needle = "sku-1234";   // matches SKU-1234xx: 100 records per 100k
    // Times of 12, 9 and 11 ms leave 9: the first fills the empty cell and later ones replace it
    // only if they are lower.
    auto best = [](double& cell, double ms) { cell = cell <= 0 ? ms : std::min(cell, ms); };
    // Filled by the store part of each round and then read by the raw LMDB part, so the store has
    // to run first.
    std::vector<std::vector<uint8_t>> bytes;
    size_t matches = 0;
    for (int round = 0; round < rounds; ++round) {
    // Each round starts from empty databases, so the ids begin at 1 again.
    fs::remove_all(root);
    fs::create_directories(root);
    // Clears the ids left by the round before, so that the products are put as new records.
    for (auto& p : products) p.id = 0;

    // ---- object store ----
    {
        auto store = Store::open(root / "store", benchModel());
        auto box = store->box<Product>();
        auto t = Clock::now();
        box.putMany(products);
        best(rows[0].store, msSince(t));

        // Gets: one pass maps the file's pages in, the timed pass measures the store itself.
        for (int pass = 0; pass < 2; ++pass) {
            t = Clock::now();
            // Relies on the fresh store having numbered the records 1 to n.
            for (size_t i = 1; i <= n; ++i) g_sink = g_sink + box.get(i)->updatedAt;
            if (pass == 1) best(rows[1].store, msSince(t));
        }

        t = Clock::now();
        // Building the query is part of the time measured for each uuid.
        for (size_t i : lookupIdx) g_sink = g_sink + box.query(Product_::uuid.equals(products[i].uuid)).build().findFirst()->id;
        best(rows[2].store, msSince(t));

        t = Clock::now();
        const auto found = box.query(Product_::sku.contains(needle, false)).build().find();
        best(rows[3].store, msSince(t));
        // Kept to compare with the number of rows that SQLite finds.
        matches = found.size();

        // Durable small transactions, each adding one new record to a fresh store.
        {
            auto smallStore = Store::open(root / "store-small", benchModel());
            auto smallBox = smallStore->box<Product>();
            // Works on a copy, so that resetting and assigning ids here leaves products as putMany
            // left it. With fewer than 1,000 records, all n are used.
            std::vector<Product> one(products.begin(), products.begin() + static_cast<std::ptrdiff_t>(std::min(small, n)));
            for (auto& p : one) p.id = 0;
            t = Clock::now();
            for (auto& p : one) smallBox.put(p);
            best(rows[4].store, msSince(t));
        }

        // The exact bytes the store keeps, for the raw LMDB run.
        detail::ReadContext rc(*store);
        bytes.clear();
        bytes.reserve(n);
        for (size_t i = 1; i <= n; ++i) {
            auto b = rc.record(3, i);
            // Copied out, because the LMDB part uses the bytes after this block and its store are
            // gone.
            bytes.emplace_back(b->begin(), b->end());
        }
    }

    // ---- raw LMDB, same bytes, integer keys, no index ----
    if (!storeOnly) {
        const fs::path dir = root / "lmdb";
        fs::create_directories(dir);
        MDB_env* env = nullptr;
        mdb_env_create(&env);
        // Each run opens its records and three indexes as named databases: two runs make 8, within
        // the limit of 16. Named databases cannot be opened without setting a limit.
        mdb_env_set_maxdbs(env, 16);
        // The map size, here 1 GiB, is the upper limit for the data. A put beyond it fails and
        // ends the benchmark with 1.
        mdb_env_set_mapsize(env, size_t(1) << 30);
        mdb_env_open(env, dir.string().c_str(), MDB_NOTLS, 0664);
        MDB_txn* txn = nullptr;
        MDB_dbi dbi;
        // The timing takes in creating the databases, the records, the sorted index load and the
        // commit, which syncs to disk.
        auto t = Clock::now();
        mdb_txn_begin(env, nullptr, 0, &txn);
        mdb_dbi_open(txn, "records", MDB_CREATE | MDB_INTEGERKEY, &dbi);
        RawIndexes plainIndexes;
        plainIndexes.open(txn, "records");
        for (uint64_t i = 1; i <= n; ++i) {
            MDB_val k{sizeof i, &i}, v{bytes[i - 1].size(), bytes[i - 1].data()};
            // APPEND skips the search for the position and demands keys in ascending order, which
            // counting i upwards ensures.
            if (mdb_put(txn, dbi, &k, &v, MDB_APPEND) != 0) return 1;
        }
        if (!plainIndexes.addAll(txn, products)) return 1;
        mdb_txn_commit(txn);
        best(rows[0].lmdb, msSince(t));

        // The same, building each record from its fields as the store does (no id bookkeeping,
        // no checks).
        MDB_dbi codecDbi;
        flatbuffers::FlatBufferBuilder fbb;
        // FlatBuffers by default leaves out scalars that equal their default, such as a false
        // flag; this has them written, so they take up space in the record.
        fbb.ForceDefaults(true);
        t = Clock::now();
        mdb_txn_begin(env, nullptr, 0, &txn);
        mdb_dbi_open(txn, "codec", MDB_CREATE | MDB_INTEGERKEY, &codecDbi);
        RawIndexes codecIndexes;
        codecIndexes.open(txn, "codec");
        for (uint64_t i = 1; i <= n; ++i) {
            // Clear() keeps the allocated memory for the next record. The pointer taken below is
            // valid until then, which is enough as LMDB copies the value during the put.
            fbb.Clear();
            writeProduct(products[i - 1], fbb);
            MDB_val k{sizeof i, &i}, v{fbb.GetSize(), fbb.GetBufferPointer()};
            if (mdb_put(txn, codecDbi, &k, &v, MDB_APPEND) != 0) return 1;
        }
        if (!codecIndexes.addAll(txn, products)) return 1;
        mdb_txn_commit(txn);
        best(rows[0].lmdbCodec, msSince(t));

        // Durable small transactions in an environment of their own: one new record and its
        // index entries per synced commit, the bytes as they are and built from the fields.
        {
            const fs::path smallDir = root / "lmdb-small";
            fs::create_directories(smallDir);
            MDB_env* smallEnv = nullptr;
            mdb_env_create(&smallEnv);
            mdb_env_set_maxdbs(smallEnv, 16);
            mdb_env_set_mapsize(smallEnv, size_t(1) << 30);
            mdb_env_open(smallEnv, smallDir.string().c_str(), MDB_NOTLS, 0664);
            // Pass 0 writes the stored bytes and pass 1 builds them from the fields, each into its
            // own set of databases, so both start empty and can append from key 1.
            for (int codec = 0; codec < 2; ++codec) {
                const std::string name = codec ? "codec" : "records";
                MDB_dbi smallDbi;
                RawIndexes smallIndexes;
                mdb_txn_begin(smallEnv, nullptr, 0, &txn);
                mdb_dbi_open(txn, name.c_str(), MDB_CREATE | MDB_INTEGERKEY, &smallDbi);
                smallIndexes.open(txn, name);
                // Committed before the clock starts, so creating the databases is not counted and
                // the handles can be used in the transactions that follow.
                mdb_txn_commit(txn);
                t = Clock::now();
                for (uint64_t i = 1; i <= std::min(small, n); ++i) {
                    mdb_txn_begin(smallEnv, nullptr, 0, &txn);
                    MDB_val k{sizeof i, &i}, v{bytes[i - 1].size(), bytes[i - 1].data()};
                    if (codec) {
                        fbb.Clear();
                        writeProduct(products[i - 1], fbb);
                        // Replaces the stored bytes chosen above with the record just built.
                        v = MDB_val{fbb.GetSize(), fbb.GetBufferPointer()};
                    }
                    if (mdb_put(txn, smallDbi, &k, &v, MDB_APPEND) != 0) return 1;
                    // One record at a time cannot be sorted ahead, so this uses the searching
                    // add() and not addAll().
                    if (!smallIndexes.add(txn, products[i - 1], i)) return 1;
                    // The environment is opened without a no-sync flag, so each commit waits for
                    // the data to be flushed.
                    if (mdb_txn_commit(txn) != 0) return 1;
                }
                best(codec ? rows[4].lmdbCodec : rows[4].lmdb, msSince(t));
            }
            // All transactions of this environment have been committed by now, which LMDB requires
            // before closing.
            mdb_env_close(smallEnv);
        }

        MDB_txn* read = nullptr;
        mdb_txn_begin(env, nullptr, MDB_RDONLY, &read);
        // A reset gives up the snapshot but keeps the transaction object. The loops can then begin
        // with a renew, which needs a transaction that has been reset.
        mdb_txn_reset(read);
        for (int pass = 0; pass < 2; ++pass) {
            t = Clock::now();
            for (uint64_t i = 1; i <= n; ++i) {
                mdb_txn_renew(read);   // one read transaction per get, as the store does
                MDB_val k{sizeof i, &i}, v;
                if (mdb_get(read, dbi, &k, &v) != 0) return 1;
                // Reads just the length, so this loop times the lookup without decoding or copying
                // the record.
                g_sink = g_sink + v.mv_size;
                mdb_txn_reset(read);
            }
            if (pass == 1) best(rows[1].lmdb, msSince(t));
        }
        for (int pass = 0; pass < 2; ++pass) {
            t = Clock::now();
            for (uint64_t i = 1; i <= n; ++i) {
                mdb_txn_renew(read);
                MDB_val k{sizeof i, &i}, v;
                if (mdb_get(read, dbi, &k, &v) != 0) return 1;
                // v points into the memory map and is valid only while the read transaction is
                // active, so the record is decoded before the reset.
                g_sink = g_sink + decodeProduct(static_cast<const uint8_t*>(v.mv_data), v.mv_size).updatedAt;
                mdb_txn_reset(read);
            }
            if (pass == 1) best(rows[1].lmdbCodec, msSince(t));
        }
        // Frees the read transaction, which has to happen before the environment is closed.
        mdb_txn_abort(read);
        mdb_env_close(env);
    }

    // ---- SQLite: WAL, one transaction, index on uuid ----
    if (!storeOnly) {
        sqlite3* db = nullptr;
        sqliteCheck(sqlite3_open((root / "sqlite.db").string().c_str(), &db), db);
        // In WAL mode NORMAL does not sync the log at each commit. The run of small transactions
        // further down uses FULL, which does.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
        sqliteCheck(sqlite3_exec(db,
            "CREATE TABLE product (id INTEGER PRIMARY KEY, uuid TEXT NOT NULL, server_id INTEGER, shop_id INTEGER,"
            " sku TEXT, barcode TEXT, purchase_price REAL, sale_price REAL, tax_percent REAL, status INTEGER,"
            " category_id INTEGER, unit_id INTEGER, translations_json TEXT, synced INTEGER, deleted INTEGER,"
            " updated_at INTEGER, device_id TEXT);"
            "CREATE INDEX product_uuid ON product(uuid);", nullptr, nullptr, nullptr), db);
        sqlite3_stmt* ins = nullptr;
        // One placeholder for each of the 17 columns, in the order of the CREATE TABLE.
        sqliteCheck(sqlite3_prepare_v2(db, "INSERT INTO product VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr), db);
        auto t = Clock::now();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (size_t i = 0; i < n; ++i) {
            const Product& p = products[i];
            // The id is set to i + 1 so that the rows have the same ids as the records in the
            // store.
            sqlite3_bind_int64(ins, 1, int64_t(i + 1));
            // SQLITE_STATIC tells SQLite not to copy the text. That holds because products stays
            // unchanged until the step has run.
            sqlite3_bind_text(ins, 2, p.uuid.c_str(), int(p.uuid.size()), SQLITE_STATIC);
            sqlite3_bind_int64(ins, 3, *p.serverId);
            sqlite3_bind_int64(ins, 4, *p.shopId);
            sqlite3_bind_text(ins, 5, p.sku.c_str(), int(p.sku.size()), SQLITE_STATIC);
            sqlite3_bind_text(ins, 6, p.barcode.c_str(), int(p.barcode.size()), SQLITE_STATIC);
            sqlite3_bind_double(ins, 7, p.purchasePrice);
            sqlite3_bind_double(ins, 8, p.salePrice);
            sqlite3_bind_double(ins, 9, p.taxPercent);
            sqlite3_bind_int(ins, 10, p.status);
            sqlite3_bind_int64(ins, 11, int64_t(p.categoryId));
            sqlite3_bind_int64(ins, 12, int64_t(p.unitId));
            sqlite3_bind_text(ins, 13, p.translationsJson.c_str(), int(p.translationsJson.size()), SQLITE_STATIC);
            sqlite3_bind_int(ins, 14, p.synced);
            sqlite3_bind_int(ins, 15, p.deleted);
            sqlite3_bind_int64(ins, 16, p.updatedAt);
            sqlite3_bind_text(ins, 17, p.deviceId->c_str(), int(p.deviceId->size()), SQLITE_STATIC);
            sqliteCheck(sqlite3_step(ins), db);
            // A statement has to be reset before new values can be bound. The old bindings remain,
            // but the next row overwrites all 17.
            sqlite3_reset(ins);
        }
        sqliteCheck(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        best(rows[0].sqlite, msSince(t));
        sqlite3_finalize(ins);

        // Reading a row fills the same record type the store gives back.
        auto readRow = [](sqlite3_stmt* s) {
            Product p;
            // Copies the text, as SQLite's pointer is valid only until the next step or reset.
            // Result columns count from 0 and bound parameters from 1, so the uuid bound as 2 is
            // read as column 1.
            auto text = [&](int c) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), size_t(sqlite3_column_bytes(s, c))); };
            p.id = uint64_t(sqlite3_column_int64(s, 0));
            p.uuid = text(1);
            p.serverId = sqlite3_column_int64(s, 2);
            p.shopId = sqlite3_column_int64(s, 3);
            p.sku = text(4);
            p.barcode = text(5);
            p.purchasePrice = sqlite3_column_double(s, 6);
            p.salePrice = sqlite3_column_double(s, 7);
            p.taxPercent = sqlite3_column_double(s, 8);
            p.status = sqlite3_column_int(s, 9);
            p.categoryId = uint64_t(sqlite3_column_int64(s, 10));
            p.unitId = uint64_t(sqlite3_column_int64(s, 11));
            p.translationsJson = text(12);
            p.synced = sqlite3_column_int(s, 13);
            p.deleted = sqlite3_column_int(s, 14);
            p.updatedAt = sqlite3_column_int64(s, 15);
            p.deviceId = text(16);
            return p;
        };

        sqlite3_stmt* byId = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM product WHERE id = ?", -1, &byId, nullptr);
        // As for the store, the first pass warms the caches and the second is the one measured.
        for (int pass = 0; pass < 2; ++pass) {
            t = Clock::now();
            for (size_t i = 1; i <= n; ++i) {
                sqlite3_bind_int64(byId, 1, int64_t(i));
                if (sqlite3_step(byId) != SQLITE_ROW) return 1;
                g_sink = g_sink + readRow(byId).updatedAt;
                sqlite3_reset(byId);
            }
            if (pass == 1) best(rows[1].sqlite, msSince(t));
        }
        sqlite3_finalize(byId);

        sqlite3_stmt* byUuid = nullptr;
        // LIMIT 1 matches the store's findFirst(). The statement is prepared once, outside the
        // timing.
        sqlite3_prepare_v2(db, "SELECT * FROM product WHERE uuid = ? LIMIT 1", -1, &byUuid, nullptr);
        t = Clock::now();
        for (size_t i : lookupIdx) {
            sqlite3_bind_text(byUuid, 1, products[i].uuid.c_str(), int(products[i].uuid.size()), SQLITE_STATIC);
            if (sqlite3_step(byUuid) != SQLITE_ROW) return 1;
            g_sink = g_sink + readRow(byUuid).id;
            sqlite3_reset(byUuid);
        }
        best(rows[2].sqlite, msSince(t));
        sqlite3_finalize(byUuid);

        sqlite3_stmt* like = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM product WHERE sku LIKE ?", -1, &like, nullptr);
        // LIKE ignores case for ASCII letters by default, like the store's query with false. The
        // leading % rules out an index, so each row is checked.
        const std::string pattern = "%" + needle + "%";
        t = Clock::now();
        sqlite3_bind_text(like, 1, pattern.c_str(), int(pattern.size()), SQLITE_STATIC);
        std::vector<Product> found;
        while (sqlite3_step(like) == SQLITE_ROW) found.push_back(readRow(like));
        best(rows[3].sqlite, msSince(t));
        // A difference is reported and the run goes on, so the times of this row compare like with
        // like only if no such line appears.
        if (found.size() != matches) std::fprintf(stderr, "SQLite found %zu, the store %zu\n", found.size(), matches);
        sqlite3_finalize(like);
        sqlite3_close(db);

        // Durable small transactions: each insert commits on its own and syncs the log.
        sqlite3* sdb = nullptr;
        sqliteCheck(sqlite3_open((root / "sqlite-small.db").string().c_str(), &sdb), sdb);
        sqliteCheck(sqlite3_exec(sdb, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr), sdb);
        sqliteCheck(sqlite3_exec(sdb,
            "CREATE TABLE product (id INTEGER PRIMARY KEY, uuid TEXT NOT NULL, server_id INTEGER, shop_id INTEGER,"
            " sku TEXT, barcode TEXT, purchase_price REAL, sale_price REAL, tax_percent REAL, status INTEGER,"
            " category_id INTEGER, unit_id INTEGER, translations_json TEXT, synced INTEGER, deleted INTEGER,"
            " updated_at INTEGER, device_id TEXT);"
            "CREATE INDEX product_uuid ON product(uuid);", nullptr, nullptr, nullptr), sdb);
        sqlite3_stmt* one = nullptr;
        sqliteCheck(sqlite3_prepare_v2(sdb, "INSERT INTO product VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &one, nullptr), sdb);
        t = Clock::now();
        for (size_t i = 0; i < std::min(small, n); ++i) {
            const Product& p = products[i];
            // A null for an INTEGER PRIMARY KEY makes SQLite choose the id itself, as the store
            // does for a new record.
            sqlite3_bind_null(one, 1);
            sqlite3_bind_text(one, 2, p.uuid.c_str(), int(p.uuid.size()), SQLITE_STATIC);
            sqlite3_bind_int64(one, 3, *p.serverId);
            sqlite3_bind_int64(one, 4, *p.shopId);
            sqlite3_bind_text(one, 5, p.sku.c_str(), int(p.sku.size()), SQLITE_STATIC);
            sqlite3_bind_text(one, 6, p.barcode.c_str(), int(p.barcode.size()), SQLITE_STATIC);
            sqlite3_bind_double(one, 7, p.purchasePrice);
            sqlite3_bind_double(one, 8, p.salePrice);
            sqlite3_bind_double(one, 9, p.taxPercent);
            sqlite3_bind_int(one, 10, p.status);
            sqlite3_bind_int64(one, 11, int64_t(p.categoryId));
            sqlite3_bind_int64(one, 12, int64_t(p.unitId));
            sqlite3_bind_text(one, 13, p.translationsJson.c_str(), int(p.translationsJson.size()), SQLITE_STATIC);
            sqlite3_bind_int(one, 14, p.synced);
            sqlite3_bind_int(one, 15, p.deleted);
            sqlite3_bind_int64(one, 16, p.updatedAt);
            sqlite3_bind_text(one, 17, p.deviceId->c_str(), int(p.deviceId->size()), SQLITE_STATIC);
            sqliteCheck(sqlite3_step(one), sdb);   // autocommit: one transaction
            sqlite3_reset(one);
        }
        best(rows[4].sqlite, msSince(t));
        sqlite3_finalize(one);
        sqlite3_close(sdb);
    }
    }   // rounds

    size_t total = 0;
    // bytes still holds the records of the last round, which gives the average size.
    for (const auto& b : bytes) total += b.size();
    std::printf("record size: %.0f bytes on average; contains matches: %zu\n", double(total) / double(n), matches);

    // "LMDB" puts and gets the stored bytes as they are; "LMDB+codec" also builds each record
    // from its fields and reads it back into the record type, so that the difference to the
    // store is the store's own work (ids, indexes, checks, transactions).
    std::printf("\n%-36s %9s %9s %9s %11s %13s %11s %17s\n", "operation", "store ms", "SQLite ms", "LMDB ms",
                "LMDB+codec", "store/SQLite", "store/LMDB", "store/LMDB+codec");
    for (const Row& r : rows) {
        char lm[32] = "-", lc[32] = "-", rl[32] = "-", rc[32] = "-";
        // The uuid and contains rows have no LMDB run and keep their dashes, as do all rows with
        // store-only. Testing lmdb is enough, since the codec cell is filled wherever the lmdb
        // cell is.
        if (r.lmdb > 0) {
            std::snprintf(lm, sizeof lm, "%.1f", r.lmdb);
            // Above 1 the store is slower: 130 ms against 100 ms prints 1.30x.
            std::snprintf(rl, sizeof rl, "%.2fx", r.store / r.lmdb);
            std::snprintf(lc, sizeof lc, "%.1f", r.lmdbCodec);
            std::snprintf(rc, sizeof rc, "%.2fx", r.store / r.lmdbCodec);
        }
        std::printf("%-36s %9.1f %9.1f %9s %11s %12.2fx %11s %17s\n", r.name, r.store, r.sqlite, lm, lc,
                    r.store / r.sqlite, rl, rc);
    }
    // In this summary and the next, 0.00x means that the other side was not measured.
    std::printf("\nput all, one transaction, against raw LMDB writing the same records and index entries: "
                "%.2fx (bytes as stored), %.2fx (built from the fields); goal: at most 1.30x\n",
                rows[0].lmdb > 0 ? rows[0].store / rows[0].lmdb : 0.0,
                rows[0].lmdbCodec > 0 ? rows[0].store / rows[0].lmdbCodec : 0.0);
    std::printf("1,000 durable transactions of one record against SQLite (WAL, synchronous=FULL): %.2fx; "
                "goal: at most 1.00x\n", rows[4].sqlite > 0 ? rows[4].store / rows[4].sqlite : 0.0);
    fs::remove_all(root);
    return 0;
}
