#include "page_check.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include <fstream>
#include <string>

#ifndef _WIN32
#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

namespace objectstore::detail {

namespace {

// LMDB's file format: a page's header, its kinds and its nodes' flags.
constexpr size_t kHeader = 16;
constexpr uint16_t kBranch = 0x01, kLeaf = 0x02, kOverflow = 0x04, kDirty = 0x10, kLeaf2 = 0x20, kSubPage = 0x40;
constexpr uint16_t kBigData = 0x01, kSubData = 0x02, kDupData = 0x04;
constexpr uint64_t kNoRoot = ~uint64_t(0);
constexpr size_t kDbSize = 48;   // a database's record: pad, flags, depth, page counts, entries, root
constexpr size_t kMetaStart = kHeader, kFreeDb = 24, kMainDb = 72, kLastPage = 120, kTxnId = 128;
constexpr int kMaxDepth = 32;
constexpr size_t kMaxNamed = 8192;
constexpr const char* kPastTheEnd = "lies past the end of the file";

uint16_t u16(const uint8_t* p)
{
    uint16_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}
uint32_t u32(const uint8_t* p)
{
    uint32_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}
uint64_t u64(const uint8_t* p)
{
    uint64_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

PageCheck::Db readDb(const uint8_t* p)
{
    return {u32(p), u16(p + 4), u64(p + 40)};
}

// A node of a page whose node table was checked.
struct Node {
    const uint8_t* at;
    uint16_t flags() const { return u16(at + 4); }
    uint16_t keySize() const { return u16(at + 6); }
    const uint8_t* key() const { return at + 8; }
    const uint8_t* data() const { return at + 8 + keySize(); }
    uint64_t dataSize() const { return uint64_t(u16(at)) | (uint64_t(u16(at + 2)) << 16); }
    uint64_t child() const { return dataSize() | (uint64_t(flags()) << 32); }
};

uint16_t flagsOf(const uint8_t* p) { return u16(p + 10); }
size_t countOf(const uint8_t* p) { return (u16(p + 12) - kHeader) / 2; }
Node nodeOf(const uint8_t* p, size_t i) { return {p + u16(p + kHeader + 2 * i)}; }

// An integer key of a database of integer keys; a branch's first key is empty and below all.
uint64_t keyOf(const Node& n) { return n.keySize() == sizeof(uint64_t) ? u64(n.key()) : 0; }

// The index of the child of a branch page of integer keys that `key` goes to.
size_t childFor(const uint8_t* p, uint64_t key)
{
    size_t lo = 1, hi = countOf(p);
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (keyOf(nodeOf(p, mid)) <= key) lo = mid + 1;
        else hi = mid;
    }
    return lo - 1;
}

} // namespace

bool PageCheck::known(uint64_t pg) const
{
    return pg > _firstLast || (_checked[pg / 64] & (uint64_t(1) << (pg % 64)));
}

void PageCheck::mark(uint64_t pg)
{
    if (pg <= _firstLast) _checked[pg / 64] |= uint64_t(1) << (pg % 64);
}

bool PageCheck::fail(const char* what, uint64_t pg)
{
    std::snprintf(_found, sizeof _found, "page %" PRIu64 " %s", pg, what);
    return false;
}

template <class Check> void PageCheck::run(Check&& check)
{
    if (guarded(_env, [&] { return check() ? 0 : 1; }) != 0) throwDamaged(_env, _found);
}

// A page's header and node table: every node, key and value lies inside the page, every child
// and overflow page inside the snapshot, a page of duplicates inside its node.
bool PageCheck::pageOk(uint64_t pg, const uint8_t* p, const Db& db, bool sub, bool* fresh)
{
    if (fresh) *fresh = false;
    if (pg < 2 || pg > _last) return fail("lies outside the store's pages", pg);
    if (!p) return fail(kPastTheEnd, pg);
    if (known(pg)) return true;
    if (fresh) *fresh = true;
    if (u64(p) != pg) return fail("holds another page's number", pg);
    const uint16_t flags = flagsOf(p);
    const bool fixed = sub && (db.flags & MDB_DUPFIXED);
    if (flags != kBranch && flags != kLeaf && !(fixed && flags == (kLeaf | kLeaf2)))
        return fail("is of no kind a database holds", pg);
    const uint16_t lower = u16(p + 12), upper = u16(p + 14);
    if (lower < kHeader || lower > upper || upper > _psize || (lower - kHeader) % 2)
        return fail("has a header that does not fit the page", pg);
    const size_t n = countOf(p);
    if (flags & kLeaf2) {
        if (db.pad == 0 || kHeader + n * db.pad > _psize) return fail("holds more entries than fit", pg);
    } else {
        for (size_t i = 0; i < n; ++i) {
            const uint16_t at = u16(p + kHeader + 2 * i);
            if (at < upper || at + 8u > _psize) return fail("has a node outside its room", pg);
            const Node node{p + at};
            const uint64_t end = at + 8u + node.keySize();
            if (flags == kBranch) {
                if (end > _psize) return fail("has a key outside the page", pg);
                if (node.child() < 2 || node.child() > _last) return fail("points to a page outside the store", pg);
                continue;
            }
            const uint16_t nf = node.flags();
            const uint64_t size = nf & kBigData ? sizeof(uint64_t) : node.dataSize();
            if (end + size > _psize) return fail("has a value outside the page", pg);
            if ((nf & kSubData) && node.dataSize() != kDbSize) return fail("has a database record of the wrong size", pg);
            if ((nf & kDupData) && !(nf & kSubData)) {
                // The key's duplicates, on a small page inside the node.
                const uint8_t* sp = node.data();
                // A page of duplicates keeps the mark of the write that made it.
                const uint16_t sf = flagsOf(sp) & ~kDirty, sl = u16(sp + 12), su = u16(sp + 14);
                if (size < kHeader || sl < kHeader || sl > su || su > size || (sl - kHeader) % 2)
                    return fail("has a page of duplicates that does not fit its node", pg);
                const size_t sn = (sl - kHeader) / 2;
                if (sf == (kLeaf | kLeaf2 | kSubPage)) {
                    const uint16_t width = u16(sp + 8);
                    if (width == 0 || kHeader + sn * width > size) return fail("has duplicates outside their node", pg);
                } else if (sf == (kLeaf | kSubPage)) {
                    for (size_t j = 0; j < sn; ++j) {
                        const uint16_t sat = u16(sp + kHeader + 2 * j);
                        if (sat < su || sat + 8u > size || sat + 8u + u16(sp + sat + 6) > size)
                            return fail("has duplicates outside their node", pg);
                    }
                } else {
                    return fail("has a page of duplicates of no known kind", pg);
                }
            }
        }
    }
    mark(pg);
    return true;
}

// The first page of a big value: its own number, its kind, and its pages all inside the store
// and long enough for the value.
bool PageCheck::overflowOk(uint64_t pg, uint64_t size, const uint8_t** data, std::vector<uint8_t>* copy)
{
    if (pg < 2 || pg > _last) return fail("lies outside the store's pages", pg);
    const uint8_t* p = at(pg, 1, copy);
    if (!p) return fail(kPastTheEnd, pg);
    if (!known(pg)) {
        if (u64(p) != pg || flagsOf(p) != kOverflow) return fail("is not the start of a big value", pg);
        const uint64_t pages = u32(p + 12);
        if (pages == 0 || pg + pages - 1 > _last || size > pages * _psize - kHeader)
            return fail("claims pages a big value cannot have", pg);
        mark(pg);
    }
    if (data) {
        if (copy) {
            if (size > (_last - pg + 1) * _psize - kHeader) return fail("claims pages a big value cannot have", pg);
            p = at(pg, (size + kHeader + _psize - 1) / _psize, copy);
            if (!p) return fail(kPastTheEnd, pg);
        }
        *data = p + kHeader;
    }
    return true;
}

// Page `pg` and the `pages` - 1 after it: in the view, or read from the file into `copy`.
const uint8_t* PageCheck::at(uint64_t pg, uint64_t pages, std::vector<uint8_t>* copy)
{
    if (!copy) return page(pg);
#ifdef _WIN32
    return nullptr;
#else
    if (pg < 2 || pages == 0 || pg + pages - 1 > _last) return nullptr;
    mdb_filehandle_t fd;
    if (mdb_env_get_fd(_env, &fd) != MDB_SUCCESS) return nullptr;
    copy->resize(pages * _psize);
    for (size_t done = 0; done < copy->size();) {
        const ssize_t n = pread(fd, copy->data() + done, copy->size() - done, static_cast<off_t>(pg * _psize + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return nullptr;
        done += static_cast<size_t>(n);
    }
    return copy->data();
#endif
}

// An entry of the free-page list: a count, then that many page numbers inside the store. The
// pages it lists are in no tree: one that is in a tree later was put there by a write of LMDB's
// since, and holds what LMDB wrote, so it is taken as checked.
bool PageCheck::freeRecordOk(const uint8_t* data, uint64_t size, uint64_t pg)
{
    if (size < sizeof(uint64_t)) return fail("holds a free-page entry too short for its count", pg);
    const uint64_t count = u64(data);
    if (count > size / sizeof(uint64_t) - 1) return fail("holds a free-page entry that claims more pages than it lists", pg);
    for (uint64_t i = 1; i <= count; ++i) {
        const uint64_t listed = u64(data + i * sizeof(uint64_t));
        if (listed < 2 || listed > _last) return fail("lists a free page outside the store's pages", pg);
    }
    for (uint64_t i = 1; i <= count; ++i) mark(u64(data + i * sizeof(uint64_t)));
    return true;
}

bool PageCheck::walk(const Db& db, bool sub, int depth, bool freeList, bool collect)
{
    if (db.root == kNoRoot) return true;
    // The free-page list is read from the file: LMDB reads few of its pages, and reading the
    // others through its map would fault each of them in, far dearer than reading a copy.
    if (freeList && _copies.size() < kMaxDepth + 1) _copies.resize(kMaxDepth + 1);
    auto pageAt = [&](uint64_t pg, int level) { return at(pg, 1, freeList ? &_copies[level] : nullptr); };
    // Depth first, with the pages on the way kept here.
    struct Step {
        uint64_t pg;
        const uint8_t* p;
        size_t next;
        bool fresh;   // checked by this walk: its values were not checked yet
    } stack[kMaxDepth];
    int top = 0;
    bool fresh = false;
    const uint8_t* rootPage = pageAt(db.root, 0);
    if (!pageOk(db.root, rootPage, db, sub, &fresh)) return false;
    stack[0] = {db.root, rootPage, 0, fresh};
    while (top >= 0) {
        Step& step = stack[top];
        const uint8_t* p = step.p;
        if (flagsOf(p) == kBranch) {
            if (step.next >= countOf(p)) {
                --top;
                continue;
            }
            const uint64_t child = nodeOf(p, step.next++).child();
            if (top + 1 >= kMaxDepth) return fail("lies deeper than any database goes", child);
            const uint8_t* childPage = pageAt(child, top + 1);
            if (!pageOk(child, childPage, db, sub, &fresh)) return false;
            stack[top + 1] = {child, childPage, 0, fresh};
            ++top;
            continue;
        }
        // A page of the free-page list checked before had its entries checked with it.
        if (!(flagsOf(p) & kLeaf2) && (step.fresh || !freeList)) {
            for (size_t i = 0; i < countOf(p); ++i) {
                const Node node = nodeOf(p, i);
                const uint8_t* data = node.data();
                if ((node.flags() & kBigData) &&
                    !overflowOk(u64(node.data()), node.dataSize(), &data, freeList ? &_copies[kMaxDepth] : nullptr))
                    return false;
                if (freeList && !freeRecordOk(data, node.dataSize(), step.pg)) return false;
                if (node.flags() & kSubData) {
                    const Db inner = readDb(node.data());
                    if (collect && !sub) {
                        if (_named.size() >= kMaxNamed) return fail("names more databases than a store has", step.pg);
                        Named named;
                        named.length = std::min<size_t>(node.keySize(), named.name.size());
                        std::memcpy(named.name.data(), node.key(), named.length);
                        named.db = inner;
                        _named.push_back(named);
                    } else if (depth < 2 && !walk(inner, true, depth + 1, false, false)) {
                        return false;
                    }
                }
            }
        }
        --top;
    }
    return true;
}

bool PageCheck::descend(const Db& db, bool sub, uint64_t key, const uint64_t* value, bool removing, bool allValues)
{
    if (db.root == kNoRoot) return true;
    uint64_t pg = db.root;
    for (int level = 0;; ++level) {
        if (level >= kMaxDepth) return fail("lies deeper than any database goes", pg);
        const uint8_t* p = page(pg);
        if (!pageOk(pg, p, db, sub)) return false;
        if (flagsOf(p) == kBranch) {
            const size_t i = childFor(p, key);
            // A removal may merge the page it empties with a neighbour.
            if (removing && i > 0) {
                const uint64_t left = nodeOf(p, i - 1).child();
                if (!pageOk(left, page(left), db, sub)) return false;
            }
            if (removing && i + 1 < countOf(p)) {
                const uint64_t right = nodeOf(p, i + 1).child();
                if (!pageOk(right, page(right), db, sub)) return false;
            }
            pg = nodeOf(p, i).child();
            continue;
        }
        if (flagsOf(p) & kLeaf2) return true;
        for (size_t i = 0; i < countOf(p); ++i) {
            const Node node = nodeOf(p, i);
            if (keyOf(node) != key || node.keySize() != sizeof(uint64_t)) continue;
            if ((node.flags() & kBigData) && !overflowOk(u64(node.data()), node.dataSize(), nullptr, nullptr)) return false;
            if (!(node.flags() & kSubData) || sub) return true;
            const Db inner = readDb(node.data());
            if (allValues) return walk(inner, true, 1, false, false);
            return value ? descend(inner, true, *value, nullptr, removing, false) : true;
        }
        return true;
    }
}

const PageCheck::Db* PageCheck::dbOf(MDB_dbi dbi)
{
    if (dbi >= _names.size() || _names[dbi].empty()) return nullptr;
    if (_byDbi.size() < _names.size()) _byDbi.assign(_names.size(), kUnknown);
    if (_byDbi[dbi] != kUnknown) return _byDbi[dbi] == kAbsent ? nullptr : &_named[_byDbi[dbi]].db;
    const std::string& name = _names[dbi];
    _byDbi[dbi] = kAbsent;
    for (size_t i = 0; i < _named.size(); ++i)
        if (_named[i].length == name.size() && std::memcmp(_named[i].name.data(), name.data(), name.size()) == 0) _byDbi[dbi] = i;
    return _byDbi[dbi] == kAbsent ? nullptr : &_named[_byDbi[dbi]].db;
}

void PageCheck::named(MDB_dbi dbi, const char* name)
{
    if (!name) return;
    if (_names.size() <= dbi) _names.resize(dbi + 1);
    _names[dbi] = name;
}

#ifndef _WIN32
namespace {

// LMDB's own map of the data file open as `fd`, `size` bytes long, from the process's list of
// mappings: the one shared, read-only mapping of the whole file at its start. None when there is
// not exactly one (the list cannot be read, or the file system names its files otherwise).
const uint8_t* lmdbMapOf(int fd, size_t size)
{
    struct stat file;
    if (fstat(fd, &file) != 0) return nullptr;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    const uint8_t* found = nullptr;
    int matches = 0;
    while (std::getline(maps, line)) {
        unsigned long long start = 0, end = 0, offset = 0, inode = 0;
        unsigned major = 0, minor = 0;
        char perms[8] = {};
        if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %x:%x %llu", &start, &end, perms, &offset, &major, &minor, &inode) != 7)
            continue;
        if (inode != file.st_ino || makedev(major, minor) != file.st_dev || offset != 0 || end - start != size ||
            std::strcmp(perms, "r--s") != 0)
            continue;
        found = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(start));
        ++matches;
    }
    return matches == 1 ? found : nullptr;
}

} // namespace
#endif

// The check reads LMDB's own map of the data file: the pages on a write's way are the pages LMDB
// is about to read, so reading them first costs no memory and no page faults of the check's own.
// LMDB does not tell where its map lies; the process's list of mappings does. Where that list
// does not name it, the check maps the file itself, read-only; both share the system's cache of
// the file, though the resident size then counts a page read through both once for each.
bool PageCheck::view(size_t size)
{
#ifdef _WIN32
    (void)size;
    return false;   // no view: the check is left to LMDB's own
#else
    if (_map && _mapSize == size) return true;
    release();
    mdb_filehandle_t fd;
    if (mdb_env_get_fd(_env, &fd) != MDB_SUCCESS) return false;
    if (const uint8_t* shared = lmdbMapOf(fd, size)) {
        _map = shared;
        _mapSize = size;
        return true;
    }
    void* at = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (at == MAP_FAILED) return false;
    _map = static_cast<const uint8_t*>(at);
    _mapSize = size;
    _ownView = true;
    return true;
#endif
}

void PageCheck::release()
{
#ifndef _WIN32
    if (_map && _ownView) munmap(const_cast<uint8_t*>(_map), _mapSize);
#endif
    _map = nullptr;
    _mapSize = 0;
    _ownView = false;
}

PageCheck::~PageCheck() { release(); }

void PageCheck::begin(MDB_env* env, MDB_txn* txn)
{
    _env = env;
    _txn = txn;
    _ready = false;
}

void PageCheck::end()
{
    _txn = nullptr;
    _ready = false;
}

void PageCheck::ensure()
{
    if (_ready || !_txn || !_enabled) return;
    MDB_envinfo info;
    MDB_stat st;
    if (mdb_env_info(_env, &info) != MDB_SUCCESS || mdb_env_stat(_env, &st) != MDB_SUCCESS) return;
    _psize = st.ms_psize;
    if (!view(info.me_mapsize)) return;
    _named.reserve(kMaxNamed);
    _named.clear();
    _byDbi.assign(_names.size(), kUnknown);
    const uint64_t snapshot = mdb_txn_id(_txn) - 1;
    run([&] {
        const uint8_t* meta = nullptr;
        for (uint64_t m = 0; m < 2; ++m)
            if (u64(page(m) + kMetaStart + kTxnId) == snapshot) meta = page(m) + kMetaStart;
        if (!meta) return fail("(a meta page) does not hold the store's last write", 0);
        _last = u64(meta + kLastPage);
        if (_last >= _mapSize / _psize) return fail("(the last) lies past the store's map", _last);
        if (!_freeWalked) _firstLast = _last;
        _free = readDb(meta + kFreeDb);
        _main = readDb(meta + kMainDb);
        return true;
    });
    if (_checked.size() < _firstLast / 64 + 1) _checked.resize(_firstLast / 64 + 1);
    // The free-page list is checked whole once: LMDB may read any of its entries in one write,
    // and what it holds since is LMDB's own. The main database gives this snapshot's databases.
    run([&] { return (_freeWalked || walk(_free, false, 0, true, false)) && walk(_main, false, 0, false, true); });
    _freeWalked = true;
    _ready = true;
}

void PageCheck::path(MDB_dbi dbi, uint64_t key, const uint64_t* value, bool removing, bool allValues)
{
    ensure();
    const Db* db = _ready ? dbOf(dbi) : nullptr;
    if (!db) return;   // a database the snapshot does not hold yet: every page of it is the write's own
    run([&] { return descend(*db, false, key, value, removing, allValues); });
}

void PageCheck::whole(MDB_dbi dbi)
{
    ensure();
    const Db* db = _ready ? dbOf(dbi) : nullptr;
    if (!db) return;
    run([&] { return walk(*db, false, 0, false, false); });
}

namespace {

// A walk of a snapshot's trees in a file read page by page, looking for a page referenced at or
// past the end of the file.
class TailWalk {
public:
    TailWalk(std::istream& in, size_t psize, uint64_t pages) : _in(in), _psize(psize), _pages(pages), _seen(pages / 64 + 1)
    {
        _buffers.reserve(3 * kMaxDepth);
    }

    enum class Kind { Free, Main, Named, Duplicates };

    // Walks the tree at `root`, whose leaves hold `kind`; true at the first page it references past
    // the end. The free-page list's pages past the end are added to `freed`.
    bool tree(uint64_t root, Kind kind, size_t level, std::vector<uint64_t>* freed)
    {
        if (root == kNoRoot) return false;
        if (root >= _pages) return true;
        if (level >= 3 * kMaxDepth || !firstVisit(root)) return false;
        const uint8_t* p = load(root, level);
        if (!p || u64(p) != root) return false;
        const uint16_t flags = flagsOf(p) & ~kDirty;
        if (flags != kBranch && flags != kLeaf) return false;   // a page of fixed-size duplicates holds no reference
        const uint16_t lower = u16(p + 12), upper = u16(p + 14);
        if (lower < kHeader || lower > upper || upper > _psize) return false;
        for (size_t i = 0; i < countOf(p); ++i) {
            const uint16_t at = u16(p + kHeader + 2 * i);
            if (at < upper || at + 8u > _psize) return false;
            const Node node{p + at};
            if (flags == kBranch) {
                if (tree(node.child(), kind, level + 1, freed)) return true;
                continue;
            }
            const uint64_t end = at + 8u + node.keySize();
            const uint16_t nf = node.flags();
            if (end + (nf & kBigData ? sizeof(uint64_t) : nf & kSubData ? kDbSize : 0) > _psize) return false;
            if (nf & kBigData) {
                if (bigValuePastEnd(u64(node.data()), node.dataSize(), kind == Kind::Free ? freed : nullptr)) return true;
            } else if (kind == Kind::Free && end + node.dataSize() <= _psize) {
                addFreed(node.data(), node.dataSize(), freed);
            }
            if ((nf & kSubData) && (kind == Kind::Main || kind == Kind::Named)) {
                const uint64_t inner = readDb(node.data()).root;
                if (tree(inner, kind == Kind::Main ? Kind::Named : Kind::Duplicates, level + 1, freed)) return true;
            }
        }
        return false;
    }

private:
    bool firstVisit(uint64_t pg)
    {
        uint64_t& word = _seen[pg / 64];
        const uint64_t bit = uint64_t(1) << (pg % 64);
        if (word & bit) return false;
        word |= bit;
        return true;
    }

    bool read(uint64_t pg, uint8_t* into, size_t bytes)
    {
        _in.clear();
        _in.seekg(static_cast<std::streamoff>(pg * _psize));
        return static_cast<bool>(_in.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(bytes)));
    }

    const uint8_t* load(uint64_t pg, size_t level)
    {
        if (_buffers.size() <= level) _buffers.resize(level + 1);
        _buffers[level].resize(_psize);
        return read(pg, _buffers[level].data(), _psize) ? _buffers[level].data() : nullptr;
    }

    // A big value's pages: past the end, or (a free-page list's entry) read for the pages it lists.
    bool bigValuePastEnd(uint64_t pg, uint64_t size, std::vector<uint64_t>* freed)
    {
        if (pg >= _pages) return true;
        uint8_t header[kHeader];
        if (!read(pg, header, sizeof header) || u64(header) != pg || (flagsOf(header) & ~kDirty) != kOverflow) return false;
        const uint64_t pages = u32(header + 12);
        if (pages == 0 || size > pages * _psize - kHeader) return false;
        if (pg + pages > _pages) return true;
        if (freed) {
            std::vector<uint8_t> value(size);
            _in.clear();
            _in.seekg(static_cast<std::streamoff>(pg * _psize + kHeader));
            if (_in.read(reinterpret_cast<char*>(value.data()), static_cast<std::streamsize>(size))) addFreed(value.data(), size, freed);
        }
        return false;
    }

    // An entry of the free-page list: a count, then that many page numbers.
    void addFreed(const uint8_t* data, uint64_t size, std::vector<uint64_t>* freed) const
    {
        if (!freed || size < sizeof(uint64_t)) return;
        const uint64_t count = std::min<uint64_t>(u64(data), size / sizeof(uint64_t) - 1);
        for (uint64_t i = 1; i <= count; ++i)
            if (const uint64_t pg = u64(data + i * sizeof(uint64_t)); pg >= _pages) freed->push_back(pg);
    }

    std::istream& _in;
    size_t _psize;
    uint64_t _pages;
    std::vector<uint64_t> _seen;                 // a bit for every page walked
    std::vector<std::vector<uint8_t>> _buffers;  // the page being walked at each level
};

} // namespace

bool referencesPastEnd(std::istream& file, size_t pageSize, uint64_t filePages, const uint8_t* meta)
{
    if (filePages < 2) return true;   // the meta pages themselves
    const uint64_t lastPage = u64(meta + kLastPage);
    // The free-page list's own pages, and the pages past the end that it names: when it names
    // every one of them, no other tree references any.
    TailWalk walk(file, pageSize, filePages);
    std::vector<uint64_t> freed;
    if (walk.tree(readDb(meta + kFreeDb).root, TailWalk::Kind::Free, 0, &freed)) return true;
    std::sort(freed.begin(), freed.end());
    freed.erase(std::unique(freed.begin(), freed.end()), freed.end());
    if (freed.size() == lastPage + 1 - filePages && freed.front() == filePages && freed.back() == lastPage) return false;
    return walk.tree(readDb(meta + kMainDb).root, TailWalk::Kind::Main, 0, nullptr);
}

} // namespace objectstore::detail
