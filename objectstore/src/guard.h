#pragma once
// Calls into LMDB that read the store's pages, guarded against damaged files.
//
// LMDB trusts its pages. On a damaged one (a bad sector, a backup copied half-way, bytes
// written over it) it may return MDB_CORRUPTED or MDB_PAGE_NOTFOUND, but it may as well stop on
// one of its assertions, which the system's build keeps and which end in abort(), or follow an
// offset or a size off the end of the file and fault (SIGBUS past the end of the file, SIGSEGV
// past the end of the map). Every call of this layer into LMDB that may read a page runs in a
// guard: an assertion of that call, a fault raised while it runs, and the codes of damaged
// pages all come back to the guard, which throws StoreException(Damaged) naming the store's
// folder. What a call hands back (a key, a record's bytes) is read through once inside the
// guard, so that the caller's later reads of it cannot fault.
//
// Once damage was met, the store takes no write: its files are kept as they are for whoever
// looks at them. A read transaction a guard left is ended (aborted), never used again.
//
// A write transaction a guard jumped out of is left as the jump found it, never ended. While
// LMDB changes a database (a put, a delete, a page split or merge under a cursor call, the
// free-page list at commit), it links a cursor that lives in its own stack frame into the write
// transaction's list of cursors and unlinks it on its way out. A jump skips the unlinking, and
// every call that walks that list (an abort, a commit, closing a cursor of the transaction) would
// follow the dead frame and hand its address to free(). So such a transaction is never passed to
// LMDB again: its cursors are kept as they are, and its environment is never closed, since the
// close would free what the transaction still points at (its lists may have been moved by a
// realloc the close knows nothing of). The environment, with the writer's lock it holds and the
// pages the write had changed, stays with the process until it ends (one write's worth, once per
// damaged store). The next open of the same files in this process takes the lock file alone
// (its locks are the process's own) and so sets the writer's lock up afresh.
#include "objectstore/errors.h"

#include <lmdb.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <string>

namespace objectstore::detail {

// What a store's environment knows of itself for the guards: its folder and the first damage
// met, which it keeps. One for every environment the layer opens (the environment's user
// context).
struct EnvState {
    std::string directory;
    std::string damage;            // what was found first; empty while none was
    MDB_txn* write = nullptr;      // the write transaction running now
    bool writing = false;          // a write transaction was begun and has not ended
    bool writeLeft = false;        // a guard jumped out of LMDB while a write ran (see above)
};

EnvState* stateOf(MDB_env* env);

// Hooks the environment to its state and to the guards (LMDB's assertion handler).
void attachEnv(MDB_env* env, EnvState* state);

// The message of a damaged store, for the folder and what was found.
std::string damagedMessage(const std::string& directory, const std::string& found);
// Keeps `found` as the environment's damage (the first one stays) and throws.
[[noreturn]] void throwDamaged(MDB_env* env, const std::string& found);
// Whether an LMDB code means the pages are damaged.
bool isDamageCode(int rc);
// What a damage code says was found.
std::string damageText(int rc);
// Returned by a guarded call whose entry has a size its database never holds (an integer key or
// entry that is not 8 bytes long).
constexpr int kBadEntrySize = -30000;

struct Guard {
    sigjmp_buf jump;
    Guard* outer = nullptr;
    char found[256];   // written by whoever jumps back, before it jumps
};

Guard*& activeGuard();
void installFaultHandlers();
// Called on the way back from a jump: a write that was running is left (see above).
void noteJump(MDB_env* env);

// Runs `call` (a call into LMDB and nothing that needs unwinding) in a guard for `env`.
// The fault handlers are installed when the environment is attached (attachEnv), before any
// call of it runs.
template <class Call> int guarded(MDB_env* env, Call&& call)
{
    Guard*& active = activeGuard();
    Guard guard;
    guard.outer = active;
    if (sigsetjmp(guard.jump, 0) != 0) {
        activeGuard() = guard.outer;
        noteJump(env);
        throwDamaged(env, guard.found);
    }
    active = &guard;
    const int rc = call();
    active = guard.outer;
    if (isDamageCode(rc)) [[unlikely]]
        throwDamaged(env, damageText(rc));
    return rc;
}

// Reads one byte of every page that [data, data + size) spans, so that a value running off the
// end of the file faults here, inside the guard. False when the part of a value on a page after
// its first holds nothing but zeros (256 bytes or more of them): what a bad sector or a broken
// copy leaves there. Such a page is the middle or the end of a long record and carries no header
// that LMDB could find wrong, LMDB keeps no checksum, and it would read as the record's texts
// cut short; no record holds that many zeros in a row.
[[nodiscard]] bool touch(const MDB_val& v);
// Returned by a guarded call whose value holds a zeroed page.
constexpr int kZeroedPage = -30001;

// The guarded calls; the same arguments and results as LMDB's.
namespace lmdb {

inline MDB_env* envOf(MDB_txn* txn) { return mdb_txn_env(txn); }
inline MDB_env* envOf(MDB_cursor* cur) { return mdb_txn_env(mdb_cursor_txn(cur)); }

inline int env_open(MDB_env* env, const char* path, unsigned flags, mdb_mode_t mode)
{
    return guarded(env, [&] { return mdb_env_open(env, path, flags, mode); });
}
int txn_begin(MDB_env* env, MDB_txn* parent, unsigned flags, MDB_txn** txn);
int txn_commit(MDB_txn* txn);
// Ends a transaction; a write left by a jump is kept as it is instead.
void txn_abort(MDB_txn* txn);
// Closes a cursor; one of a write left by a jump is kept as it is instead.
void cursor_close(MDB_cursor* cur);
// Closes an environment; one that holds a write left by a jump is kept instead.
void env_close(MDB_env* env);
inline int dbi_open(MDB_txn* txn, const char* name, unsigned flags, MDB_dbi* dbi)
{
    return guarded(envOf(txn), [&] { return mdb_dbi_open(txn, name, flags, dbi); });
}
inline int stat(MDB_txn* txn, MDB_dbi dbi, MDB_stat* st)
{
    return guarded(envOf(txn), [&] { return mdb_stat(txn, dbi, st); });
}
inline int drop(MDB_txn* txn, MDB_dbi dbi, int del)
{
    return guarded(envOf(txn), [&] { return mdb_drop(txn, dbi, del); });
}
// What LMDB leaves unset on a damaged page (a page of fixed-size keys in a database that has
// none gives a key and no data) reads as empty, never as what the caller's variable held.
inline int get(MDB_txn* txn, MDB_dbi dbi, MDB_val* key, MDB_val* data)
{
    *data = MDB_val{0, nullptr};
    return guarded(envOf(txn), [&] {
        const int rc = mdb_get(txn, dbi, key, data);
        if (rc == MDB_SUCCESS && !touch(*data)) return kZeroedPage;
        return rc;
    });
}
inline int put(MDB_txn* txn, MDB_dbi dbi, MDB_val* key, MDB_val* data, unsigned flags)
{
    return guarded(envOf(txn), [&] { return mdb_put(txn, dbi, key, data, flags); });
}
inline int del(MDB_txn* txn, MDB_dbi dbi, MDB_val* key, MDB_val* data)
{
    return guarded(envOf(txn), [&] { return mdb_del(txn, dbi, key, data); });
}
inline int cursor_open(MDB_txn* txn, MDB_dbi dbi, MDB_cursor** cur)
{
    return guarded(envOf(txn), [&] { return mdb_cursor_open(txn, dbi, cur); });
}
inline int cursor_get(MDB_cursor* cur, MDB_val* key, MDB_val* data, MDB_cursor_op op)
{
    const bool keyGiven = op == MDB_SET || op == MDB_SET_KEY || op == MDB_SET_RANGE || op == MDB_GET_BOTH || op == MDB_GET_BOTH_RANGE;
    const bool dataGiven = op == MDB_GET_BOTH || op == MDB_GET_BOTH_RANGE;
    if (!keyGiven) *key = MDB_val{0, nullptr};
    if (!dataGiven) *data = MDB_val{0, nullptr};
    return guarded(envOf(cur), [&] {
        const int rc = mdb_cursor_get(cur, key, data, op);
        if (rc != MDB_SUCCESS) return rc;
        if (!touch(*key) || !touch(*data)) return kZeroedPage;
        unsigned flags = 0;
        mdb_dbi_flags(mdb_cursor_txn(cur), mdb_cursor_dbi(cur), &flags);
        if ((flags & MDB_INTEGERKEY) && key->mv_size != sizeof(uint64_t)) return kBadEntrySize;
        if ((flags & MDB_INTEGERDUP) && data->mv_size != sizeof(uint64_t)) return kBadEntrySize;
        return rc;
    });
}
inline int cursor_put(MDB_cursor* cur, MDB_val* key, MDB_val* data, unsigned flags)
{
    return guarded(envOf(cur), [&] { return mdb_cursor_put(cur, key, data, flags); });
}
inline int cursor_del(MDB_cursor* cur, unsigned flags)
{
    return guarded(envOf(cur), [&] { return mdb_cursor_del(cur, flags); });
}

} // namespace lmdb

// A cursor closed when it goes out of scope, also when a guarded call threw: in a write, before
// the transaction is aborted (which frees the cursors left open in it).
struct CursorScope {
    MDB_cursor* cur = nullptr;
    CursorScope() = default;
    CursorScope(const CursorScope&) = delete;
    CursorScope& operator=(const CursorScope&) = delete;
    ~CursorScope() { close(); }
    void close()
    {
        if (cur) lmdb::cursor_close(cur);
        cur = nullptr;
    }
};

} // namespace objectstore::detail
