#pragma once
// Checks the pages of the store's files that a write is about to copy and change, before LMDB
// does.
//
// A read only follows what a damaged page says, and the guards catch it when that leads outside
// the file. A write also copies the pages it changes into memory of its own, and LMDB takes the
// sizes of those copies from the page: a page whose header or node table is garbage (random
// bytes over a page that still looks like a leaf) makes it copy far past the end of its buffer,
// over whatever the program keeps there, before anything faults. So each write transaction first
// checks, in its snapshot of the files, the pages it may change: for each record or index entry
// it changes the pages on the way to it (with their neighbours when it removes, which may merge
// them), the main database (every write changes it at commit) and, once, the free-page list.
//
// What was checked is not checked again while the store is open. A page is checked when a write
// first reaches it and keeps a mark. Pages that were free at the first check (listed on the
// free-page list, or past the last page) are in no tree then: when one is in a tree later, a
// write of LMDB's put it there, so they are marked too, and the pages LMDB writes are never read
// for a check. So the free-page list is checked whole at the first write only (LMDB may read any
// of its entries in one write, and what it holds since is LMDB's own), and a write reads only the
// pages on its way that no write of this store wrote: its cost follows what it changes, not the
// size of the store or the length of the free-page list.
#include "guard.h"

#include <lmdb.h>

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace objectstore::detail {

class PageCheck {
public:
    PageCheck() = default;
    explicit PageCheck(bool enabled) : _enabled(enabled) {}
    PageCheck(const PageCheck&) = delete;
    PageCheck& operator=(const PageCheck&) = delete;
    ~PageCheck();

    // The check of one write transaction `txn`, for as long as it lives (it ends with the
    // transaction, committed or not). Before the write's first change (the first call below, or
    // `ensure`) the check finds its snapshot and checks the free-page list and the main
    // database whole. Every call throws the store's damage error.
    class Writing {
    public:
        Writing(PageCheck& check, MDB_env* env, MDB_txn* txn) : _check(check) { _check.begin(env, txn); }
        ~Writing() { _check.end(); }
        Writing(const Writing&) = delete;
        Writing& operator=(const Writing&) = delete;

    private:
        PageCheck& _check;
    };
    void ensure();
    // The pages a change of `key` in `dbi` reaches, and of `value` among the key's duplicates
    // (every duplicate when `allValues`); with their neighbours when the change removes.
    void path(MDB_dbi dbi, uint64_t key, const uint64_t* value, bool removing, bool allValues = false);
    // Every page of `dbi`: a small database, or one that is dropped.
    void whole(MDB_dbi dbi);
    // The name LMDB keeps `dbi` under, as it was opened.
    void named(MDB_dbi dbi, const char* name);
    // Lets go of the view of the files: LMDB is about to map them anew (its map is resized).
    void release();

    struct Db {
        uint32_t pad = 0;
        uint16_t flags = 0;
        uint64_t root = 0;
    };

private:
    struct Named {
        std::array<char, 48> name{};
        size_t length = 0;
        Db db;
    };

    void begin(MDB_env* env, MDB_txn* txn);
    void end();
    // Whether page `pg` was checked, or holds what LMDB wrote since the first check.
    bool known(uint64_t pg) const;
    void mark(uint64_t pg);
    // Checks page `pg`, whose bytes are at `p` (none: not in the file).
    bool pageOk(uint64_t pg, const uint8_t* p, const Db& db, bool sub, bool* fresh = nullptr);
    // Checks the big value at `pg`; `data` is where its bytes are, read into `copy` when given.
    bool overflowOk(uint64_t pg, uint64_t size, const uint8_t** data, std::vector<uint8_t>* copy);
    const uint8_t* at(uint64_t pg, uint64_t pages, std::vector<uint8_t>* copy);
    bool freeRecordOk(const uint8_t* data, uint64_t size, uint64_t pg);
    bool walk(const Db& db, bool sub, int depth, bool freeList, bool collect);
    bool descend(const Db& db, bool sub, uint64_t key, const uint64_t* value, bool removing, bool allValues);
    bool fail(const char* what, uint64_t pg);
    bool view(size_t size);
    const Db* dbOf(MDB_dbi dbi);
    template <class Check> void run(Check&& check);
    const uint8_t* page(uint64_t pg) const { return _map + pg * _psize; }

    bool _enabled = true;
    MDB_env* _env = nullptr;
    MDB_txn* _txn = nullptr;
    bool _ready = false;
    const uint8_t* _map = nullptr;   // a view of the data file: LMDB's map, or one of the check's own
    size_t _mapSize = 0;
    bool _ownView = false;
    size_t _psize = 4096;
    uint64_t _last = 0;
    Db _free, _main;
    bool _freeWalked = false;              // the free-page list was checked whole
    uint64_t _firstLast = 0;               // the last page when it was: pages past it are LMDB's
    std::vector<uint64_t> _checked;        // a bit for every page up to _firstLast: checked, or free then
    std::vector<std::vector<uint8_t>> _copies;   // pages of the free-page list read from the file
    std::vector<Named> _named;             // the main database's named databases, this snapshot
    std::vector<std::string> _names;       // by dbi
    static constexpr size_t kUnknown = ~size_t(0), kAbsent = kUnknown - 1;
    std::vector<size_t> _byDbi;            // where in _named each dbi's database is, this snapshot
    char _found[160] = {};
};

// Whether a page that a tree of the snapshot of the meta page `meta` (its bytes after the page
// header) references (a tree's page, a big value's pages, a named database or a key's
// duplicates) lies at or past page `filePages`: the first page past the end of a data file
// shorter than the meta page's last page. Such a file is what LMDB leaves when a write makes pages and frees them again
// before it commits: those pages are never written, yet the header counts them. They are listed
// as free, so a file whose missing pages are all on the free-page list is judged by that list
// alone; otherwise every tree is walked. The pages are read from `file`, not mapped, so that the
// end of the file cannot fault; a page that does not look like one of its tree's is not followed
// (what is damaged there is for the store's own checks to say).
bool referencesPastEnd(std::istream& file, size_t pageSize, uint64_t filePages, const uint8_t* meta);

} // namespace objectstore::detail
