#pragma once
// The LMDB side of a store. Layout inside the one environment:
//   "meta"           the model ("model") and the next id of each entity ("next:<entity id>")
//   "e<entity id>"   the records of an entity, keyed by id
//   "i<index id>"    an index: value key (the value, or a hash of a text) -> record ids
//   "r<relation id>" a standalone relation: source id -> target ids; "r<id>~" the reverse
#include "guard.h"
#include "page_check.h"
#include "objectstore/objectstore.h"

#include <lmdb.h>

#include <filesystem>
#include <optional>
#include <unordered_map>
#include <vector>

namespace objectstore::detail {

static_assert(sizeof(size_t) == sizeof(uint64_t), "integer keys need a 64-bit size_t");

// Thrown inside a write when the map is full; the write is undone, the map grown and retried.
struct MapFull {};

void check(int rc, const char* what);

// Refuses a data file cut short (a full disk, a copy broken off): one that ends before a page
// its trees reference, where LMDB would fault. A file that ends only before pages no tree
// references (pages a write made and freed again) is whole.
void refuseShortDataFile(const std::filesystem::path& directory);
std::string utf8(const std::filesystem::path& p);

struct IndexRt {
    const PropertyDef* prop = nullptr;
    MDB_dbi dbi = 0;
    bool unique = false;
    bool skipZero = false;
    std::vector<std::pair<uint64_t, uint64_t>> pending;   // (key, id) of new records, this write
};

struct RelationRt {
    const RelationDef* def = nullptr;
    uint32_t sourceEntity = 0;
    uint32_t targetEntity = 0;
    MDB_dbi forward = 0;
    MDB_dbi reverse = 0;
};

struct EntityRt {
    const EntityDef* def = nullptr;
    MDB_dbi dbi = 0;
    std::vector<IndexRt> indexes;
    std::vector<RelationRt*> relations;   // where the entity is source or target
    // The next id, read from the store's files by the running write at its first use (another
    // process may have written since) and kept there at commit when it moved; 0: untouched.
    uint64_t pendingNextId = 0;
    uint64_t storedNextId = 0;

    const IndexRt* indexOf(uint32_t propertyId) const
    {
        for (const auto& i : indexes)
            if (i.prop->id.id == propertyId) return &i;
        return nullptr;
    }
};

uint64_t hashText(std::string_view text);
std::optional<uint64_t> indexKey(const IndexRt& index, const RecordView& view);

class StoreCore {
public:
    StoreCore(const std::filesystem::path& directory, const Model& model, StoreOptions options);
    ~StoreCore();

    EntityRt& entity(uint32_t entityId);
    RelationRt& relation(uint32_t relationId);
    const Model& storedModel() const { return _storedModel; }

    void write(Store& store, const std::function<void(WriteContext&)>& fn);
    // Takes the map size another process set (a transaction found the map resized).
    void adoptMapSize();

    // Operations inside a write transaction.
    uint64_t reserveId(uint32_t entityId);
    void putRecord(MDB_txn* txn, uint32_t entityId, uint64_t id, bool isNew, Bytes bytes);
    bool removeRecord(MDB_txn* txn, uint32_t entityId, uint64_t id);
    uint64_t removeAll(MDB_txn* txn, uint32_t entityId);
    void link(MDB_txn* txn, uint32_t relationId, uint64_t source, uint64_t target, bool add);
    void putValue(MDB_txn* txn, std::string_view name, std::string_view value);

    // Index entries of new records wait here (per index database) and go in sorted, in one
    // pass, before anything reads or changes the indexes and before commit.
    void flushPendingIndexes(MDB_txn* txn);

    // Reads, in any transaction.
    std::optional<Bytes> get(MDB_txn* txn, MDB_dbi dbi, uint64_t id);
    std::vector<uint64_t> duplicates(MDB_txn* txn, MDB_dbi dbi, uint64_t key);
    std::optional<std::string> value(MDB_txn* txn, std::string_view name);
    void runQuery(MDB_txn* txn, const QuerySpec& spec, size_t limit, bool countOnly,
                  std::vector<std::pair<uint64_t, Bytes>>* rows, uint64_t* count);

    // The damage met in the store's files, empty while none was: a store that met damage takes
    // no more writes.
    const std::string& damage() const { return _state.damage; }
    std::string damagedMessage() const { return detail::damagedMessage(_state.directory, _state.damage); }

    MDB_env* env = nullptr;
    MDB_txn* activeWrite = nullptr;
    WriteContext* activeContext = nullptr;
    MDB_txn* cachedRead = nullptr;
    bool cachedReadInUse = false;
    int openReads = 0;   // read transactions of this store running now (borrowed writes not counted)
    flatbuffers::FlatBufferBuilder builder{1024};

private:
    std::optional<Model> readStoredModel(MDB_txn* txn, const std::string& path);
    void openDatabases(MDB_txn* txn, const Model* stored);
    void fillIndex(MDB_txn* txn, EntityRt& e, IndexRt& index);
    // Opens (or creates) the named database and tells the page check its name.
    int openDb(MDB_txn* txn, const char* name, unsigned flags, MDB_dbi* dbi);
    void checkUnique(MDB_txn* txn, EntityRt& e, const IndexRt& index, uint64_t key, uint64_t id, const RecordView& view);
    void putDuplicate(MDB_txn* txn, MDB_dbi dbi, uint64_t key, uint64_t value);
    void deleteDuplicate(MDB_txn* txn, MDB_dbi dbi, uint64_t key, uint64_t value);
    void purgeFromIndex(MDB_txn* txn, MDB_dbi dbi, uint64_t id);
    void takeIds(MDB_txn* txn, EntityRt& e);
    void flushIds(MDB_txn* txn);
    void dropPending();
    void grow();
    void resizeMap(uint64_t size, const char* refusedWhileReading, const char* failure);
    void refuseFullDisk(int rc);

    std::filesystem::path _directory;
    EnvState _state;
    Model _model;          // the application's model, as handed to open
    Model _storedModel;    // what the store's files keep
    MDB_dbi _meta = 0;
    std::vector<EntityRt> _entities;
    std::vector<EntityRt*> _entityById;
    std::vector<RelationRt> _relations;
    std::unordered_map<uint32_t, RelationRt*> _relationById;
    std::vector<EntityRt*> _idsTaken;        // entities whose next id the running write moved
    std::vector<IndexRt*> _pendingIndexes;   // indexes with entries waiting in the running write
    std::vector<uint8_t> _scratch;
    uint64_t _mapSize = 0;
    PageCheck _pages;   // the pages each write is about to change, checked first
};

} // namespace objectstore::detail
