// Store files that are not open as a store (a backup to count or to restore), judged apart.
//
// Such files come from outside (a copy made at a logout, a folder put there by hand) and may be
// damaged anywhere. They are read in a process of their own: whatever LMDB does on a page it
// cannot use (an assertion, a fault, a walk that never ends) ends that process, not the program,
// and the program hears how it ended. Inside it the walk is guarded as every read of the store
// is, so that what went wrong can be said.
#include "core.h"
#include "model_format.h"
#include "record_format.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>

#ifndef _WIN32
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace objectstore {

namespace detail {

namespace {

// What work done apart gave: its answer, or why it has none.
struct Apart {
    bool ok = false;
    std::string text;
};

#ifndef _WIN32
std::string signalName(int sig)
{
    const char* name = strsignal(sig);
    return "signal " + std::to_string(sig) + (name ? std::string(" (") + name + ")" : std::string());
}
#endif

// Runs `work` in a child process and gives its answer; a StoreException of it gives its message.
// The child shares nothing with the program but what it inherited at its start, and leaves by
// _exit: it writes no file of the program's, flushes none of its streams and runs none of its
// exit handlers. A child that has not answered after `limit` is ended.
Apart runApart(const std::function<std::string()>& work, std::chrono::milliseconds limit)
{
#ifdef _WIN32
    // No process is forked here: the guards keep the program's own reads of the files.
    try {
        return {true, work()};
    } catch (const std::exception& e) {
        return {false, e.what()};
    }
#else
    int channel[2];
    if (pipe(channel) != 0) return {false, std::string("cannot start the check: ") + std::strerror(errno)};
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return {false, std::string("cannot start the check: ") + std::strerror(errno)};
    }
    if (child == 0) {
        close(channel[0]);
        std::string answer;
        try {
            answer = "+" + work();
        } catch (const std::exception& e) {
            answer = std::string("-") + e.what();
        } catch (...) {
            answer = "-the check failed";
        }
        for (size_t done = 0; done < answer.size();) {
            const ssize_t n = write(channel[1], answer.data() + done, answer.size() - done);
            if (n <= 0 && errno != EINTR) break;
            if (n > 0) done += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string answer;
    bool timedOut = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd wait{channel[0], POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) continue;
        char buffer[4096];
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;   // the child closed its end: it ended
        answer.append(buffer, static_cast<size_t>(n));
    }
    close(channel[0]);
    if (timedOut) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) return {false, "reading them did not end in time"};
    if (WIFSIGNALED(status)) return {false, "reading them ended with " + signalName(WTERMSIG(status))};
    if (answer.empty()) return {false, "reading them ended without an answer"};
    return {answer[0] == '+', answer.substr(1)};
#endif
}

// An environment on files nothing writes meanwhile: read-only, without LMDB's lock file, so
// nothing in their folder is written or locked.
struct FilesEnv {
    EnvState state;
    MDB_env* env = nullptr;
    MDB_txn* txn = nullptr;

    explicit FilesEnv(const std::filesystem::path& directory)
    {
        state.directory = utf8(directory);
        refuseShortDataFile(directory);
        check(mdb_env_create(&env), "Cannot create the store environment");
        attachEnv(env, &state);
        check(mdb_env_set_maxdbs(env, 4096), "Cannot set the database count");
        const int rc = lmdb::env_open(env, state.directory.c_str(), MDB_RDONLY | MDB_NOLOCK | MDB_NOTLS, 0664);
        if (rc != MDB_SUCCESS)
            throw StoreException(StoreError::Storage, "Cannot open the store in " + state.directory + ": " + mdb_strerror(rc));
        check(lmdb::txn_begin(env, nullptr, MDB_RDONLY, &txn), "Cannot begin a read transaction");
    }
    ~FilesEnv()
    {
        if (txn) lmdb::txn_abort(txn);
        if (env) lmdb::env_close(env);
    }
    FilesEnv(const FilesEnv&) = delete;
    FilesEnv& operator=(const FilesEnv&) = delete;

    [[noreturn]] void damaged(const std::string& found) { throwDamaged(env, found); }

    // The names the main database lists: every database of the store.
    std::vector<std::string> databaseNames()
    {
        MDB_dbi main = 0;
        check(lmdb::dbi_open(txn, nullptr, 0, &main), "Cannot open the main database");
        CursorScope cursor;
        check(lmdb::cursor_open(txn, main, &cursor.cur), "Cannot open a cursor");
        std::vector<std::string> names;
        MDB_val k, v;
        int rc = lmdb::cursor_get(cursor.cur, &k, &v, MDB_FIRST);
        for (; rc == MDB_SUCCESS; rc = lmdb::cursor_get(cursor.cur, &k, &v, MDB_NEXT))
            names.emplace_back(static_cast<const char*>(k.mv_data), k.mv_size);
        if (rc != MDB_NOTFOUND) check(rc, "Cannot list the databases");
        return names;
    }
};

bool isEntityDatabase(const std::string& name)
{
    return name.size() > 1 && name[0] == 'e' &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

uint64_t countRecords(const std::filesystem::path& directory)
{
    FilesEnv files(directory);
    uint64_t total = 0;
    for (const std::string& name : files.databaseNames()) {
        if (!isEntityDatabase(name)) continue;
        MDB_dbi dbi = 0;
        MDB_stat stat;
        check(lmdb::dbi_open(files.txn, name.c_str(), 0, &dbi), "Cannot open an entity database");
        check(lmdb::stat(files.txn, dbi, &stat), "Cannot count records");
        total += stat.ms_entries;
    }
    return total;
}

// Reads every page a store opened on the files would use: the list of free pages (the pages
// its next writes take), and every entry of every database, each record of an entity of
// `model` through the verifier, and the model kept in the files. Gives the number of records.
uint64_t walkFiles(const std::filesystem::path& directory, const Model& model)
{
    FilesEnv files(directory);
    MDB_envinfo info;
    check(mdb_env_info(files.env, &info), "Cannot read the store's header");
    uint64_t records = 0;

    // Each entry of the free list: a transaction id, then a count and that many page numbers.
    auto walk = [&](MDB_dbi dbi, const std::string& name, const std::function<void(const MDB_val&, const MDB_val&)>& visit) {
        MDB_stat stat;
        check(lmdb::stat(files.txn, dbi, &stat), "Cannot count entries");
        CursorScope cursor;
        check(lmdb::cursor_open(files.txn, dbi, &cursor.cur), "Cannot open a cursor");
        uint64_t seen = 0;
        MDB_val k, v;
        int rc = lmdb::cursor_get(cursor.cur, &k, &v, MDB_FIRST);
        for (; rc == MDB_SUCCESS; rc = lmdb::cursor_get(cursor.cur, &k, &v, MDB_NEXT)) {
            ++seen;
            visit(k, v);
        }
        if (rc != MDB_NOTFOUND) check(rc, "Cannot read a database");
        if (seen != stat.ms_entries)
            files.damaged("the database " + name + " holds " + std::to_string(seen) + " entries where its header counts " +
                          std::to_string(stat.ms_entries));
    };

    walk(0, "of free pages", [&](const MDB_val& k, const MDB_val& v) {
        uint64_t count = 0;
        if (k.mv_size != sizeof(uint64_t) || v.mv_size < sizeof count) files.damaged("the list of free pages is damaged");
        std::memcpy(&count, v.mv_data, sizeof count);
        if (v.mv_size != (count + 1) * sizeof(uint64_t)) files.damaged("the list of free pages is damaged");
        for (uint64_t i = 1; i <= count; ++i) {
            uint64_t page = 0;
            std::memcpy(&page, static_cast<const uint8_t*>(v.mv_data) + i * sizeof page, sizeof page);
            if (page < 2 || page > info.me_last_pgno) files.damaged("the list of free pages names a page that is not in the file");
        }
    });
    for (const std::string& name : files.databaseNames()) {
        MDB_dbi dbi = 0;
        const int rc = lmdb::dbi_open(files.txn, name.c_str(), 0, &dbi);
        // A plain entry (another program's data) is read with the main database; the opening
        // of the store tells whose files these are.
        if (rc == MDB_INCOMPATIBLE) continue;
        check(rc, "Cannot open a database");
        const EntityDef* entity = nullptr;
        if (isEntityDatabase(name)) {
            const auto id = static_cast<uint32_t>(std::stoul(name.substr(1)));
            for (const EntityDef& e : model.entities)
                if (e.id.id == id) entity = &e;
        }
        walk(dbi, name, [&](const MDB_val& k, const MDB_val& v) {
            const Bytes bytes(static_cast<const uint8_t*>(v.mv_data), v.mv_size);
            if (isEntityDatabase(name)) {
                ++records;
                if (entity) {
                    uint64_t id = 0;
                    std::memcpy(&id, k.mv_data, std::min(k.mv_size, sizeof id));
                    verifyRecord(*entity, id, bytes);
                }
            } else if (name == "meta" && k.mv_size == 5 && std::memcmp(k.mv_data, "model", 5) == 0) {
                parseModel(std::string_view(static_cast<const char*>(v.mv_data), v.mv_size));
            }
        });
    }
    return records;
}

} // namespace

} // namespace detail

std::optional<uint64_t> recordCountOfFiles(const std::filesystem::path& directory)
{
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(directory / "data.mdb", ec);
    if (ec || size == 0) return std::nullopt;
    const detail::Apart counted = detail::runApart(
        [&] { return std::to_string(detail::countRecords(directory)); }, std::chrono::seconds(20));
    if (!counted.ok) return std::nullopt;
    try {
        return std::stoull(counted.text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

uint64_t checkStoreFiles(const std::filesystem::path& directory, const Model& model)
{
    const detail::Apart checked = detail::runApart(
        [&] {
            try {
                return std::to_string(detail::walkFiles(directory, model));
            } catch (const StoreException& e) {
                if (e.code() == StoreError::Damaged) throw;
                throw StoreException(StoreError::Damaged, detail::damagedMessage(detail::utf8(directory), e.what()));
            }
        },
        std::chrono::minutes(10));
    if (!checked.ok) {
        if (checked.text.rfind("cannot start the check", 0) == 0)
            throw StoreException(StoreError::Storage, "Cannot check the store in " + detail::utf8(directory) + ": " + checked.text);
        if (isDamagedMessage(checked.text)) throw StoreException(StoreError::Damaged, checked.text);
        throw StoreException(StoreError::Damaged, detail::damagedMessage(detail::utf8(directory), checked.text));
    }
    try {
        return std::stoull(checked.text);
    } catch (const std::exception&) {
        throw StoreException(StoreError::Damaged, detail::damagedMessage(detail::utf8(directory), "its check gave no count"));
    }
}

} // namespace objectstore
