#include "guard.h"

#include <csignal>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace objectstore::detail {

namespace {

struct sigaction g_previous[2];   // SIGSEGV, SIGBUS as they were before ours

void copyFound(Guard* guard, const char* text)
{
    std::strncpy(guard->found, text, sizeof guard->found - 1);
    guard->found[sizeof guard->found - 1] = 0;
}

// A fault inside a guarded call goes back to its guard. Any other is handed to whoever handled
// the signal before (the default ends the program as before).
void onFault(int sig, siginfo_t* info, void* context)
{
    if (Guard* guard = activeGuard()) {
        copyFound(guard, sig == SIGBUS ? "a page lies past the end of its file" : "a page points outside the file");
        siglongjmp(guard->jump, 1);
    }
    const struct sigaction& before = g_previous[sig == SIGBUS ? 1 : 0];
    if (before.sa_flags & SA_SIGINFO) {
        if (before.sa_sigaction) before.sa_sigaction(sig, info, context);
        return;
    }
    if (before.sa_handler == SIG_DFL || before.sa_handler == SIG_IGN) {
        // Returning runs the faulting instruction again, which now ends the program.
        signal(sig, SIG_DFL);
        return;
    }
    before.sa_handler(sig);
}

// LMDB calls this before it aborts on an assertion: a guarded call goes back to its guard
// instead. Outside a guard (no call of this layer does that), the exception unwinds through
// LMDB's frames, which carry unwind tables in the system's build.
void onAssert(MDB_env* env, const char* message)
{
    if (Guard* guard = activeGuard()) {
        copyFound(guard, message);
        siglongjmp(guard->jump, 1);
    }
    throwDamaged(env, message);
}

} // namespace

Guard*& activeGuard()
{
    static thread_local Guard* active = nullptr;
    return active;
}

void installFaultHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction ours;
        std::memset(&ours, 0, sizeof ours);
        ours.sa_sigaction = onFault;
        sigemptyset(&ours.sa_mask);
        // Not deferred: the guard jumps out of the handler, and the signal must not stay blocked.
        ours.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
        sigaction(SIGSEGV, &ours, &g_previous[0]);
        sigaction(SIGBUS, &ours, &g_previous[1]);
    });
}

void attachEnv(MDB_env* env, EnvState* state)
{
    installFaultHandlers();
    mdb_env_set_userctx(env, state);
    mdb_env_set_assert(env, onAssert);
}

namespace {
constexpr std::string_view kDamagedStart = "The store in ", kDamagedMiddle = " is damaged (";
}

std::string damagedMessage(const std::string& directory, const std::string& found)
{
    return std::string(kDamagedStart) + directory + std::string(kDamagedMiddle) + found + "); its files are kept as they are";
}

EnvState* stateOf(MDB_env* env)
{
    return env ? static_cast<EnvState*>(mdb_env_get_userctx(env)) : nullptr;
}

void noteJump(MDB_env* env)
{
    if (EnvState* state = stateOf(env); state && state->writing) state->writeLeft = true;
}

namespace {

// What a write left by a jump still holds, kept for as long as the process lives (see guard.h):
// reachable from here, it is neither freed nor taken for a leak.
struct Kept {
    std::mutex lock;
    std::vector<MDB_env*> envs;
    std::vector<MDB_cursor*> cursors;
};

Kept& kept()
{
    static Kept* k = new Kept;   // never destroyed: what it holds outlives every static
    return *k;
}

bool ofLeftWrite(MDB_txn* txn)
{
    const EnvState* state = stateOf(mdb_txn_env(txn));
    return state && state->writeLeft && txn == state->write;
}

} // namespace

namespace lmdb {

int txn_begin(MDB_env* env, MDB_txn* parent, unsigned flags, MDB_txn** txn)
{
    EnvState* state = stateOf(env);
    const bool write = !(flags & MDB_RDONLY) && !parent;
    if (write && state) state->writing = true;
    const int rc = guarded(env, [&] { return mdb_txn_begin(env, parent, flags, txn); });
    if (write && state) {
        state->writing = rc == MDB_SUCCESS;
        state->write = rc == MDB_SUCCESS ? *txn : nullptr;
    }
    return rc;
}

int txn_commit(MDB_txn* txn)
{
    MDB_env* env = mdb_txn_env(txn);
    EnvState* state = stateOf(env);
    const bool write = state && txn == state->write;
    // A write left by a jump is never committed: what it holds is unknown.
    if (write && state->writeLeft) throwDamaged(env, state->damage);
    const int rc = guarded(env, [&] { return mdb_txn_commit(txn); });
    if (write) {
        state->writing = false;
        state->write = nullptr;
    }
    return rc;
}

void txn_abort(MDB_txn* txn)
{
    if (!txn) return;
    MDB_env* env = mdb_txn_env(txn);
    EnvState* state = stateOf(env);
    const bool write = state && txn == state->write;
    if (write && state->writeLeft) return;
    if (write) {
        state->writing = false;
        state->write = nullptr;
    }
    // Ending a transaction frees what it holds; after damage it may find its pages half-done.
    try {
        guarded(env, [&] {
            mdb_txn_abort(txn);
            return 0;
        });
    } catch (const StoreException&) {
    }
}

void cursor_close(MDB_cursor* cur)
{
    if (!cur) return;
    if (ofLeftWrite(mdb_cursor_txn(cur))) {
        std::lock_guard<std::mutex> hold(kept().lock);
        kept().cursors.push_back(cur);
        return;
    }
    mdb_cursor_close(cur);
}

void env_close(MDB_env* env)
{
    if (!env) return;
    if (EnvState* state = stateOf(env); state && state->writeLeft) {
        // Its state belongs to the store that is closing: the environment is never used again.
        mdb_env_set_userctx(env, nullptr);
        std::lock_guard<std::mutex> hold(kept().lock);
        kept().envs.push_back(env);
        return;
    }
    mdb_env_close(env);
}

} // namespace lmdb

} // namespace objectstore::detail

namespace objectstore {

bool isDamagedMessage(std::string_view message)
{
    return message.substr(0, detail::kDamagedStart.size()) == detail::kDamagedStart &&
           message.find(detail::kDamagedMiddle) != std::string_view::npos;
}

} // namespace objectstore

namespace objectstore::detail {

void throwDamaged(MDB_env* env, const std::string& found)
{
    EnvState* state = stateOf(env);
    if (!state) throw StoreException(StoreError::Damaged, "The store is damaged (" + found + ")");
    if (state->damage.empty()) state->damage = found;
    throw StoreException(StoreError::Damaged, damagedMessage(state->directory, found));
}

bool isDamageCode(int rc)
{
    return rc == MDB_CORRUPTED || rc == MDB_PAGE_NOTFOUND || rc == MDB_CURSOR_FULL || rc == kBadEntrySize || rc == kZeroedPage;
}

std::string damageText(int rc)
{
    if (rc == kBadEntrySize) return "an entry has a size its database never holds";
    if (rc == kZeroedPage) return "a page of a record holds nothing but zeros";
    return mdb_strerror(rc);
}

bool touch(const MDB_val& v)
{
    if (v.mv_size == 0 || !v.mv_data) return true;
    constexpr size_t kPage = 4096;
    const auto* start = static_cast<const unsigned char*>(v.mv_data);
    const volatile unsigned char* p = start;
    unsigned char sink = 0;
    for (size_t at = 0; at < v.mv_size; at += kPage) sink ^= p[at];
    sink ^= p[v.mv_size - 1];
    (void)sink;
    // Every part of the value on a page of its own but the first (a record's first bytes are
    // its header, which the verifier judges), when it is long enough to be told from a record's
    // zeros.
    constexpr size_t kTold = 256;
    const auto address = reinterpret_cast<uintptr_t>(start);
    const uintptr_t end = address + v.mv_size;
    for (uintptr_t page = (address & ~uintptr_t(kPage - 1)) + kPage; page < end; page += kPage) {
        const size_t length = std::min<uintptr_t>(kPage, end - page);
        if (length < kTold) break;
        const auto* bytes = reinterpret_cast<const unsigned char*>(page);
        if (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, length - 1) == 0) return false;
    }
    return true;
}

} // namespace objectstore::detail
