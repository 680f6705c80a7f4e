#pragma once
// A store: one LMDB environment in a directory (data.mdb and lock.mdb, nothing else) holding
// the records of a model. Used from one thread. Every write is one LMDB transaction.
#include "objectstore/binding.h"
#include "objectstore/model.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace objectstore {

template <class T> class Box;

struct StoreOptions {
    // Initial size of the memory map; the store doubles it whenever a write finds it full.
    // On Windows LMDB makes the data file as large as the map at once, so the store starts
    // smaller there (backups copy the whole file).
#ifdef _WIN32
    uint64_t initialMapSize = uint64_t(64) << 20;
#else
    uint64_t initialMapSize = uint64_t(1) << 30;
#endif
    // Each write checks the pages of the files it is about to change before LMDB changes them,
    // so that a damaged page is refused instead of corrupting memory. Off only to measure what
    // the check costs.
    bool checkPages = true;
};

// Refers to "the store open in this directory" without keeping a pointer to a Store object:
// links and lists resolve it at use, so records read before a close and reopen still load
// their targets from the reopened store.
class StoreRef {
public:
    StoreRef() = default;
    bool isNull() const { return !_key; }
    // The open store; throws StoreException(Closed) when none is open in that directory.
    Store& get() const;
    Store* tryGet() const;
    std::string directory() const { return _key ? *_key : std::string(); }

private:
    friend class Store;
    explicit StoreRef(std::shared_ptr<const std::string> key) : _key(std::move(key)) {}
    std::shared_ptr<const std::string> _key;
};

namespace detail {
class StoreCore;
struct ConditionNode;
struct OrderSpec {
    uint32_t propertyId = 0;
    bool descending = false;
};
struct QuerySpec {
    uint32_t entityId = 0;
    std::shared_ptr<const ConditionNode> condition;   // null: every record
    std::vector<OrderSpec> order;
};

using Bytes = std::span<const uint8_t>;

// An open write transaction. Typed puts (Box, links, lists) run inside one of these.
class WriteContext {
public:
    Store& store() { return _store; }
    flatbuffers::FlatBufferBuilder& builder();
    uint64_t reserveId(uint32_t entityId);
    // Stores the record's bytes (checked and widened to the entity's slot count), keeping
    // indexes and unique constraints. isNew: the id was just reserved.
    void putRecord(uint32_t entityId, uint64_t id, bool isNew, Bytes bytes);
    void link(uint32_t relationId, uint64_t sourceId, uint64_t targetId);
    void unlink(uint32_t relationId, uint64_t sourceId, uint64_t targetId);
    // Keeps a named value (see Store::value).
    void putValue(std::string_view name, std::string_view value);
    // Run when the transaction is abandoned (to undo ids given to records) or committed.
    void onRollback(std::function<void()> undo) { _rollback.push_back(std::move(undo)); }
    void onCommit(std::function<void()> done) { _commit.push_back(std::move(done)); }
    // Sets the record's id back to 0 when the transaction is abandoned (a new record's id).
    template <class T> void resetIdOnRollback(T& obj, const Binding<T>& binding)
    {
        _idUndo.push_back({&obj, &binding, &resetId<T>, {}, false});
    }
    // The same for a record that may be gone by then: lifetime (of one of its links or lists)
    // tells whether it still exists.
    template <class T> void resetIdOnRollback(T& obj, const Binding<T>& binding, std::weak_ptr<void> lifetime)
    {
        _idUndo.push_back({&obj, &binding, &resetId<T>, std::move(lifetime), true});
    }

private:
    friend class StoreCore;
    WriteContext(Store& store, StoreCore& core, void* txn) : _store(store), _core(core), _txn(txn) {}
    Store& _store;
    StoreCore& _core;
    void* _txn;
    struct IdUndo {
        void* obj;
        const void* binding;
        void (*reset)(void*, const void*);
        std::weak_ptr<void> lifetime;
        bool guarded = false;
    };
    template <class T> static void resetId(void* obj, const void* binding)
    {
        static_cast<const Binding<T>*>(binding)->setId(*static_cast<T*>(obj), 0);
    }
    std::vector<std::function<void()>> _rollback;
    std::vector<std::function<void()>> _commit;
    std::vector<IdUndo> _idUndo;
};

// An open read transaction; spans it gives are valid until it ends.
class ReadContext {
public:
    explicit ReadContext(Store& store);
    ~ReadContext();
    ReadContext(const ReadContext&) = delete;
    ReadContext& operator=(const ReadContext&) = delete;

    Store& store() { return _store; }
    std::optional<Bytes> record(uint32_t entityId, uint64_t id);
    // Calls visit for every record in id order until it returns false.
    void forEach(uint32_t entityId, const std::function<bool(uint64_t, Bytes)>& visit);
    uint64_t count(uint32_t entityId);
    std::vector<uint64_t> relationTargets(uint32_t relationId, uint64_t sourceId);
    // Ids of the records of sourceEntity whose link property holds targetId.
    std::vector<uint64_t> backlinkSources(uint32_t sourceEntityId, uint32_t propertyId, uint64_t targetId);
    // Matching records, ordered; at most limit of them (0: all).
    std::vector<std::pair<uint64_t, Bytes>> query(const QuerySpec& spec, size_t limit = 0);
    uint64_t queryCount(const QuerySpec& spec);
    // The named value (see Store::value), or none.
    std::optional<std::string> value(std::string_view name);

private:
    Store& _store;
    StoreCore& _core;
    void* _txn = nullptr;
    bool _cached = false;
    bool _borrowed = false;   // the write transaction running in this thread
};
} // namespace detail

class Store {
public:
    // Opens (creating when needed) the store in directory. Throws StoreException:
    // AlreadyOpen when this process has it open, ModelMismatch when the stored model gives
    // other identifiers, Storage on LMDB or file errors.
    static std::unique_ptr<Store> open(const std::filesystem::path& directory, Model model,
                                       StoreOptions options = {});
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    void close();
    bool isOpen() const;
    const std::filesystem::path& directory() const { return _directory; }
    const Model& model() const { return _model; }
    StoreRef ref() const { return StoreRef(_key); }

    template <class T> Box<T> box();

    // Runs fn in one write transaction, growing the map and retrying when it is full.
    void write(const std::function<void(detail::WriteContext&)>& fn);
    // The model as it is kept in the store's files (for checks and tools).
    Model storedModel() const;
    // Reads every stored record of every entity of the model through the verifier, as a read
    // of the record would, without building records: one record's bytes at a time, so memory
    // stays flat whatever the store's size. Throws StoreException(DamagedRecord) naming the first
    // damaged record, or StoreException(Damaged) when its pages are damaged.
    void verifyRecords();
    // The number of records of every entity of the model, from each entity database's header:
    // no record is read.
    uint64_t recordCount();

    // Small named values that belong with the records (how far a synchronisation has read the
    // server, say): kept in the store's files, so they go with them into a backup and out with
    // them when the store's files are deleted. setValue writes inside a write transaction
    // (joining the one running on this thread, so a value changes when that write commits).
    std::optional<std::string> value(std::string_view name);
    void setValue(std::string_view name, std::string_view value);

    detail::StoreCore& core();

private:
    Store(std::filesystem::path directory, std::shared_ptr<const std::string> key, Model model);
    std::filesystem::path _directory;
    std::shared_ptr<const std::string> _key;
    Model _model;
    std::unique_ptr<detail::StoreCore> _core;
};

// The number of records that the store files in `directory` hold, over every entity kept in
// them, from each entity database's header: no record is read. The files are opened read-only
// and without LMDB's lock file, so nothing in the folder is written or locked; for files that
// nothing writes meanwhile (a copy of a store, such as a backup). They are read in a process of
// its own, where damaged files cannot end the program. None when the folder holds no store files
// or they cannot be read as a store.
std::optional<uint64_t> recordCountOfFiles(const std::filesystem::path& directory);

// A record as unflaggedRecordsOfFiles gives it: its entity's name and two of its values.
struct PickedRecord {
    std::string entity;
    std::string key;     // the text property's value
    int64_t stamp = 0;   // the number property's value
};

// The records of the store files in `directory` (read as recordCountOfFiles reads them, in a
// process of their own, every record of the entities asked about) whose Bool property `flag`
// is false, over every entity whose model, as the files keep it, has the Bool `flag`, the
// String `key` and the Long `stamp`; each with its `key` and `stamp`. None when the folder holds
// no store files or they cannot be read as a store (damaged ones among them).
std::optional<std::vector<PickedRecord>> unflaggedRecordsOfFiles(const std::filesystem::path& directory,
                                                                 std::string_view flag, std::string_view key,
                                                                 std::string_view stamp);

// Proves that the store files in `directory` (read as recordCountOfFiles reads them, in a
// process of their own) can be used by a store: every page a store opened on them would read,
// every entry of every database, every record of an entity of `model` through the verifier.
// Gives the number of records; throws StoreException(Damaged), naming the folder, when anything
// is damaged, and Storage when the check cannot be run or was stopped from outside (its process
// ended by SIGKILL, SIGTERM or SIGINT): such files were not judged.
uint64_t checkStoreFiles(const std::filesystem::path& directory, const Model& model);

} // namespace objectstore
