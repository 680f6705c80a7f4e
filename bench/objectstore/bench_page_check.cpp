// What checking a write's pages costs the writes a user waits for. Every write transaction
// checks, before LMDB changes them, the pages of the files it is about to change; the free-page
// list is among them and grows long in a store that has had many records removed. So the
// benchmark builds such a store once on disk (product-shaped records of about 1 KB with a
// unique hashed uuid, a hashed sku index and a category index, then half of them removed in
// runs spread over the id range, 1,000 per transaction), and times, with the check and without
// it (StoreOptions::checkPages), settings alternating over the rounds, the median kept:
//   - the first write after opening (close, open, one put), with the files in the page cache
//     and, in a phase of its own, with them evicted from it (as after the computer starts);
//   - single durable puts of new records and single removes, one transaction each;
//   - a batch remove of 1,000 records in one transaction.
// It then builds a store whose free-page list is about four times longer and times the first
// write and the single writes again, to show whether the check's cost follows that length.
//   bench_page_check [record count] [folder]
// The folder (default: the temporary folder) must be on a disk, not in memory (tmpfs).
#include <objectstore/objectstore.h>

#include <lmdb.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace objectstore;
namespace fs = std::filesystem;

namespace {

struct Product {
    uint64_t id = 0;
    std::string uuid;
    std::string sku;
    std::string barcode;
    double salePrice = 0;
    double taxPercent = 0;
    uint64_t categoryId = 0;
    std::string translationsJson;
    int64_t updatedAt = 0;
};

uint64_t writeProduct(const Product& p, flatbuffers::FlatBufferBuilder& fbb)
{
    RecordWriter w(fbb);
    auto uuid = w.text(p.uuid);
    auto sku = w.text(p.sku);
    auto barcode = w.text(p.barcode);
    auto tr = w.text(p.translationsJson);
    w.begin();
    w.addId(p.id);
    w.addText(2, uuid);
    w.addText(3, sku);
    w.addText(4, barcode);
    w.addDouble(5, p.salePrice);
    w.addDouble(6, p.taxPercent);
    w.addLink(7, p.categoryId);
    w.addText(8, tr);
    w.addLong(9, p.updatedAt);
    w.finish();
    return p.id;
}

Product readProduct(Store&, const uint8_t* data, size_t size)
{
    RecordView r(data, size);
    Product p;
    p.id = r.getId();
    p.uuid = r.getText(2);
    p.sku = r.getText(3);
    p.barcode = r.getText(4);
    p.salePrice = r.getDouble(5);
    p.taxPercent = r.getDouble(6);
    p.categoryId = r.getLink(7);
    p.translationsJson = r.getText(8);
    p.updatedAt = r.getLong(9);
    return p;
}

constexpr uint32_t kProduct = 2;

Model benchModel()
{
    ModelBuilder b;
    b.entity("Category", {1, 101}).property("id", PropertyType::Long, {1, 111}, PropertyFlag::Id).lastProperty({1, 111});
    b.entity("Product", {kProduct, 102})
        .property("id", PropertyType::Long, {1, 121}, PropertyFlag::Id)
        .property("uuid", PropertyType::String, {2, 122}, PropertyFlag::Hashed | PropertyFlag::Unique).index({1, 191})
        .property("sku", PropertyType::String, {3, 123}, PropertyFlag::Hashed).index({2, 192})
        .property("barcode", PropertyType::String, {4, 124})
        .property("salePrice", PropertyType::Double, {5, 125})
        .property("taxPercent", PropertyType::Double, {6, 126})
        .property("categoryId", PropertyType::Relation, {7, 127}, PropertyFlag::Indexed | PropertyFlag::SkipZero).linksTo("Category", {3, 193})
        .property("translationsJson", PropertyType::String, {8, 128})
        .property("updatedAt", PropertyType::Long, {9, 129})
        .lastProperty({9, 129});
    b.lastEntity({kProduct, 102}).lastIndex({3, 193});
    Model m = b.build();
    m.bind(Binding<Product>{kProduct, writeProduct, readProduct, [](const Product& p) { return p.id; },
                            [](Product& p, uint64_t id) { p.id = id; }, {}, {}});
    return m;
}

// Products numbered from `serial`, each about 1 KB once stored (names and a description in
// two languages), with a uuid of their own.
class ProductMaker {
public:
    Product make()
    {
        static const char* hex = "0123456789abcdef";
        const uint64_t i = _serial++;
        Product p;
        p.uuid.assign(36, '-');
        for (size_t c = 0; c < p.uuid.size(); ++c)
            if (c != 8 && c != 13 && c != 18 && c != 23) p.uuid[c] = hex[_rng() & 15];
        p.uuid[14] = '4';
        p.sku = "SKU-" + std::to_string(100000 + i);
        p.barcode = std::to_string(8900000000000ull + i);
        p.salePrice = 12.0 + double(i % 500);
        p.taxPercent = 18;
        p.categoryId = 1 + i % 40;
        std::string words;
        while (words.size() < 400) {
            words += kWords[_rng() % std::size(kWords)];
            words += ' ';
        }
        p.translationsJson = "{\"en\":{\"name\":\"Product " + std::to_string(i) + "\",\"description\":\"" + words +
                             "\"},\"kn\":{\"name\":\"ಉತ್ಪನ್ನ " + std::to_string(i) + "\",\"description\":\"" +
                             std::string(kKannada) + words.substr(0, 120) + "\"}}";
        p.updatedAt = 1700000000000 + int64_t(i);
        return p;
    }

private:
    static constexpr const char* kWords[] = {"cotton", "steel", "fresh", "pack", "litre", "large", "blue", "organic",
                                             "spare", "premium", "box", "of", "twelve", "kitchen", "daily", "soft"};
    static constexpr const char* kKannada = "ಉತ್ತಮ ಗುಣಮಟ್ಟದ ದೈನಂದಿನ ಬಳಕೆಯ ವಸ್ತು, ಹನ್ನೆರಡು ಪ್ಯಾಕ್ ";
    std::mt19937_64 _rng{42};
    uint64_t _serial = 0;
};

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct FreeList {
    uint64_t fileBytes = 0;     // data.mdb
    uint64_t usedBytes = 0;     // up to the last page in use
    uint64_t entries = 0;       // records of LMDB's free-page database (one per freeing transaction)
    uint64_t pages = 0;         // free pages they list
    uint64_t ownPages = 0;      // pages of the free-page database itself
    uint64_t pageSize = 4096;
};

// Reads the free-page list of the (closed) store in `dir` with LMDB itself, read-only and
// without the lock file: each record of database 0 is a count followed by that many page
// numbers.
FreeList freeList(const fs::path& dir)
{
    FreeList out;
    out.fileBytes = fs::file_size(dir / "data.mdb");
    MDB_env* env = nullptr;
    MDB_txn* txn = nullptr;
    MDB_cursor* cur = nullptr;
    if (mdb_env_create(&env) != 0) return out;
    if (mdb_env_open(env, dir.string().c_str(), MDB_RDONLY | MDB_NOLOCK | MDB_NOTLS, 0664) == 0 &&
        mdb_txn_begin(env, nullptr, MDB_RDONLY, &txn) == 0) {
        MDB_envinfo info;
        MDB_stat st;
        if (mdb_env_info(env, &info) == 0 && mdb_env_stat(env, &st) == 0) {
            out.pageSize = st.ms_psize;
            out.usedBytes = uint64_t(info.me_last_pgno + 1) * st.ms_psize;
        }
        if (mdb_stat(txn, 0, &st) == 0) {
            out.entries = st.ms_entries;
            out.ownPages = st.ms_branch_pages + st.ms_leaf_pages + st.ms_overflow_pages;
        }
        if (mdb_cursor_open(txn, 0, &cur) == 0) {
            MDB_val k, v;
            for (int rc = mdb_cursor_get(cur, &k, &v, MDB_FIRST); rc == 0; rc = mdb_cursor_get(cur, &k, &v, MDB_NEXT))
                if (v.mv_size >= sizeof(size_t)) out.pages += *static_cast<const size_t*>(v.mv_data);
            mdb_cursor_close(cur);
        }
        mdb_txn_abort(txn);
    } else {
        std::fprintf(stderr, "cannot read the free-page list of %s\n", dir.string().c_str());
    }
    mdb_env_close(env);
    return out;
}

// Drops the store's data file from the page cache, as after the computer starts: the file is
// clean once the store is closed (every commit is synced), so the kernel lets it go.
void evictFromCache(const fs::path& dir)
{
    const int fd = ::open((dir / "data.mdb").c_str(), O_RDONLY);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

bool onTmpfs(const fs::path& dir)
{
    struct statfs s{};
    return ::statfs(dir.c_str(), &s) == 0 && s.f_type == 0x01021994;   // TMPFS_MAGIC
}

// One store under test: its folder, the ids of the records it holds (in id order) and where
// the next records come from.
struct Bench {
    explicit Bench(fs::path folder) : dir(std::move(folder)) {}
    fs::path dir;
    ProductMaker maker;
    std::vector<uint64_t> live;
    std::unique_ptr<Store> store;
    size_t cursor = 0;   // where in `live` the next spread-out removals start

    void open(bool check)
    {
        store.reset();
        StoreOptions options;
        options.checkPages = check;
        store = Store::open(dir, benchModel(), options);
    }
    void close() { store.reset(); }
    Box<Product> box() { return store->box<Product>(); }

    uint64_t putOne()
    {
        Product p = maker.make();
        const uint64_t id = box().put(p);
        live.push_back(id);
        return id;
    }
    // `count` live records spread evenly over the id range (a different set each call), taken
    // out of `live`.
    std::vector<uint64_t> takeSpread(size_t count)
    {
        std::vector<uint64_t> ids;
        const size_t step = std::max<size_t>(1, live.size() / count);
        std::vector<bool> taken(live.size());
        for (size_t k = 0; k < count && k < live.size(); ++k) {
            size_t at = (cursor + k * step) % live.size();
            while (taken[at]) at = (at + 1) % live.size();
            taken[at] = true;
            ids.push_back(live[at]);
        }
        cursor = (cursor + 1) % std::max<size_t>(1, step);
        std::vector<uint64_t> rest;
        rest.reserve(live.size() - ids.size());
        for (size_t i = 0; i < live.size(); ++i)
            if (!taken[i]) rest.push_back(live[i]);
        live.swap(rest);
        return ids;
    }
    void removeInOneWrite(const std::vector<uint64_t>& ids)
    {
        store->write([&](detail::WriteContext& ctx) {
            for (uint64_t id : ids) detail::removeRecord(ctx, kProduct, id);
        });
    }

    // `count` records put 10,000 to a transaction, then `removeEighths` of every 8 runs of 64
    // ids removed, 1,000 to a transaction: the removed runs free whole pages, spread over the
    // file, and each transaction adds its own entry to the free-page list. Unchecked, as the
    // files come out the same and only the measures below are timed.
    void build(size_t count, int removeEighths)
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        open(false);
        auto b = box();
        for (size_t done = 0; done < count;) {
            std::vector<Product> chunk;
            for (size_t i = 0; i < 10000 && done < count; ++i, ++done) chunk.push_back(maker.make());
            b.putMany(chunk);
            for (const Product& p : chunk) live.push_back(p.id);
        }
        std::vector<uint64_t> gone, kept;
        for (size_t i = 0; i < live.size(); ++i) ((i / 64) % 8 < size_t(removeEighths) ? gone : kept).push_back(live[i]);
        // Removed in an order that spreads each transaction over the whole range.
        std::vector<uint64_t> order;
        const size_t stride = (gone.size() + 999) / 1000;
        for (size_t s = 0; s < stride; ++s)
            for (size_t i = s * 64; i < gone.size(); i += stride * 64)
                for (size_t j = i; j < std::min(i + 64, gone.size()); ++j) order.push_back(gone[j]);
        for (size_t i = 0; i < order.size(); i += 1000)
            removeInOneWrite({order.begin() + std::ptrdiff_t(i), order.begin() + std::ptrdiff_t(std::min(i + 1000, order.size()))});
        live.swap(kept);
        close();
    }
};

struct Cell {
    std::vector<double> samples;
    double value() const { return median(samples); }
};

// One measure with and without the check.
struct Measure {
    explicit Measure(const char* what) : name(what) {}
    const char* name;
    Cell on, off;
    Cell& of(bool check) { return check ? on : off; }
    double ratio() const { return off.value() > 0 ? on.value() / off.value() : 0; }
};

void printRow(const Measure& m, const char* unit, double goal)
{
    std::printf("%-46s %10.3f / %10.3f %-5s = %5.2fx", m.name, m.on.value(), m.off.value(), unit, m.ratio());
    if (goal > 0) std::printf("   goal within %.2fx: %s", goal, m.ratio() <= goal ? "met" : "MISSED");
    else std::printf("   (no goal)");
    std::printf("\n");
}

FreeList printStore(const char* what, const Bench& b)
{
    const FreeList f = freeList(b.dir);
    std::printf("%s: %zu records, data file %.1f MB (%.1f MB in use), free-page list: %llu pages (%.1f MB) "
                "in %llu entries, %llu pages of its own\n",
                what, b.live.size(), double(f.fileBytes) / 1e6, double(f.usedBytes) / 1e6,
                static_cast<unsigned long long>(f.pages), double(f.pages * f.pageSize) / 1e6,
                static_cast<unsigned long long>(f.entries), static_cast<unsigned long long>(f.ownPages));
    return f;
}

// The stored size of a record, on average over the first 1,000.
double recordBytes(Store& store)
{
    detail::ReadContext rc(store);
    size_t total = 0, count = 0;
    rc.forEach(kProduct, [&](uint64_t, detail::Bytes bytes) {
        total += bytes.size();
        return ++count < 1000;
    });
    return count ? double(total) / double(count) : 0;
}

struct SingleWrites {
    Measure put{"single put of a new record (ms, median)"};
    Measure remove{"single remove (ms, median)"};
};

constexpr size_t kSingles = 100;

// The first write after opening, `reopens` times (close, open, one put of a new record).
void timeFirstWrites(Bench& b, bool check, Measure& out, int reopens = 3)
{
    for (int i = 0; i < reopens; ++i) {
        b.open(check);
        const auto t = Clock::now();
        b.putOne();
        out.of(check).samples.push_back(msSince(t));
    }
}

// On the open store, past its first write: single puts then single removes, `kSingles` of
// each, one durable transaction each, each write timed on its own (the median of so many is
// not moved by the disk's occasional slow sync).
void timeSingles(Bench& b, bool check, SingleWrites& out)
{
    for (size_t i = 0; i < kSingles; ++i) {
        const auto t = Clock::now();
        b.putOne();
        out.put.of(check).samples.push_back(msSince(t));
    }
    const auto ids = b.takeSpread(kSingles);
    auto box = b.box();
    for (uint64_t id : ids) {
        const auto t = Clock::now();
        box.remove(id);
        out.remove.of(check).samples.push_back(msSince(t));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const size_t n = argc > 1 ? std::stoul(argv[1]) : 100000;
    const fs::path root = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "bench_page_check";
    fs::create_directories(root);
    if (onTmpfs(root)) {
        std::fprintf(stderr, "%s is in memory (tmpfs): give a folder on a disk\n", root.string().c_str());
        return 2;
    }
    const int rounds = 10;
    std::printf("folder: %s; rounds: %d, settings alternating, medians kept; %zu single puts and removes a round\n",
                root.string().c_str(), rounds, kSingles);
    const auto started = Clock::now();

    // ---- n records, half of them removed ----
    Bench base{root / "half-removed"};
    auto t = Clock::now();
    base.build(n, 4);
    base.open(true);
    const double recordSize = recordBytes(*base.store);
    base.close();
    std::printf("built in %.1f s; records of %.0f bytes on average\n", msSince(t) / 1000, recordSize);
    const FreeList shortList = printStore("store", base);

    Measure first{"first write after opening (ms)"};
    Measure firstCold{"  the same, files not in the page cache (ms)"};
    Measure batch{"batch remove of 1,000 records (ms)"};
    SingleWrites singles;
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const bool check = (round + k) % 2 == 0;   // on, off / off, on: any drift falls on both
            const size_t size = base.live.size();
            timeFirstWrites(base, check, first);
            timeSingles(base, check, singles);
            const auto ids = base.takeSpread(1000);
            t = Clock::now();
            base.removeInOneWrite(ids);
            batch.of(check).samples.push_back(msSince(t));
            // As many new records as the round removed, untimed, so that the store keeps its size.
            std::vector<Product> back;
            while (base.live.size() + back.size() < size) back.push_back(base.maker.make());
            base.box().putMany(back);
            for (const Product& p : back) base.live.push_back(p.id);
        }
    }
    // Cold opens last: an evicted file would slow the other measures' next round.
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const bool check = (round + k) % 2 == 0;
            base.close();
            evictFromCache(base.dir);
            timeFirstWrites(base, check, firstCold, 1);
        }
    }
    base.close();
    printStore("after the measures", base);
    fs::remove_all(base.dir);

    // ---- a free-page list about four times longer ----
    Bench longer{root / "longer-list"};
    t = Clock::now();
    longer.build(n * 9 / 4, 7);   // 2.25 times the records, 7 of 8 removed: about 4 times the pages set free
    std::printf("\nbuilt in %.1f s\n", msSince(t) / 1000);
    const FreeList longList = printStore("store with a longer free-page list", longer);
    Measure firstLonger{"first write after opening (ms)"};
    SingleWrites singlesLonger;
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const bool check = (round + k) % 2 == 0;
            timeFirstWrites(longer, check, firstLonger);
            timeSingles(longer, check, singlesLonger);
        }
    }
    longer.close();
    fs::remove_all(longer.dir);
    std::error_code kept;
    if (argc <= 2) fs::remove(root, kept);   // the default folder, when nothing else is in it

    std::printf("\n%-46s %10s / %10s %-5s   %s\n", "", "with check", "without", "", "ratio");
    printRow(first, "ms", 1.50);
    printRow(firstCold, "ms", 1.50);
    printRow(singles.put, "ms", 1.30);
    printRow(singles.remove, "ms", 1.30);
    printRow(batch, "ms", 0);
    std::printf("\nwith the free-page list %.1f times longer (%llu pages against %llu):\n",
                shortList.pages ? double(longList.pages) / double(shortList.pages) : 0.0,
                static_cast<unsigned long long>(longList.pages), static_cast<unsigned long long>(shortList.pages));
    printRow(firstLonger, "ms", 1.50);
    printRow(singlesLonger.put, "ms", 1.30);
    printRow(singlesLonger.remove, "ms", 1.30);
    // Grown: more than a tenth above the shorter list's ratio, what rounds of durable writes
    // differ by anyway; a ratio under 1 is the disk's noise (the check adds work, it never takes
    // any away), so the shorter list's counts as at least 1. The first write after opening checks
    // the whole list, so its figure is shown for what it is, without that goal.
    auto grows = [](const Measure& shorter, const Measure& longer) {
        return longer.ratio() > std::max(shorter.ratio(), 1.0) + 0.10;
    };
    std::printf("the check's ratio, shorter list -> longer list: put %.2fx -> %.2fx, remove %.2fx -> %.2fx; "
                "goal: it does not grow (by more than 0.10): %s\n",
                singles.put.ratio(), singlesLonger.put.ratio(), singles.remove.ratio(), singlesLonger.remove.ratio(),
                grows(singles.put, singlesLonger.put) || grows(singles.remove, singlesLonger.remove) ? "MISSED" : "met");
    std::printf("  first write after opening: %.2fx -> %.2fx (no goal)\n", first.ratio(), firstLonger.ratio());

    struct rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\npeak resident memory: %.0f MB; whole run: %.0f s\n", double(usage.ru_maxrss) / 1024,
                msSince(started) / 1000);
    return 0;
}
