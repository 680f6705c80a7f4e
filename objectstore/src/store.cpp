/*
 * Keeps records, indexes, relation links, next ids and named values in one LMDB environment.
 * Opening a Store reserves its path in a process-wide registry, then StoreCore reconciles the
 * stored model and opens the databases in one transaction. A write runs the caller's function in a
 * transaction, buffers index entries and next ids, flushes them before the commit and starts over
 * when the map is full. ReadContext borrows a running write's transaction, or takes a snapshot of
 * its own, reusing one cached transaction where it can. The map is resized only while no
 * ReadContext holds a snapshot.
 */
#include "core.h"
#include "model_format.h"
#include "guard.h"
#include "record_format.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>

namespace objectstore {

namespace {

// Guards the registry map. It is held only for short lookups and changes, not while a store's
// files are opened.
std::mutex g_registryMutex;
// Maps a store's canonical path to the open Store. A null pointer means the path is reserved by an
// open that has not finished.
std::unordered_map<std::string, Store*>& registry()
{
    static std::unordered_map<std::string, Store*> open;
    return open;
}


// The result points at the caller's variable and holds no copy, so that variable must outlive the
// LMDB call that uses it.
MDB_val keyVal(const uint64_t& id) { return MDB_val{sizeof(uint64_t), const_cast<uint64_t*>(&id)}; }

// Copies the bytes out because LMDB does not promise that a value is aligned for a 64-bit read.
uint64_t valU64(const MDB_val& v)
{
    uint64_t x;
    std::memcpy(&x, v.mv_data, sizeof x);
    return x;
}

// One key with many sorted values, both as fixed-size native integers. LMDB therefore orders keys
// and ids numerically, which the appends in flushPendingIndexes and the ascending lists of
// duplicates rely on.
constexpr unsigned kMultiFlags = MDB_DUPSORT | MDB_DUPFIXED | MDB_INTEGERDUP | MDB_INTEGERKEY;

// The prefix and the decimal id make the key, so entity 3 keeps its counter under "next:3".
std::string nextKey(uint32_t entityId) { return "next:" + std::to_string(entityId); }
// A named value's key in the meta database, apart from the model's and the next ids' keys.
std::string valueKey(std::string_view name) { return "value:" + std::string(name); }

} // namespace

namespace detail {

// Copies character by character because u8string gives char8_t characters from C++20 on, which do
// not convert to std::string directly.
std::string utf8(const std::filesystem::path& p)
{
    const auto u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
}

// LMDB maps data.mdb whole and faults (SIGBUS) at the first page past the end of a file that
// was cut short (a full disk, a copy broken off). Its two meta pages say how many pages the file
// holds. A file shorter than that is refused before it is mapped when a page its trees reference
// lies past its end; pages past the end that no tree references are pages a write made and freed
// again before it committed, which LMDB never writes (page_check.h, referencesPastEnd). A file
// that is no LMDB file is left to LMDB, which refuses it itself (so is one too short to hold the
// first meta page); an empty one is a store LMDB never set up.
void refuseShortDataFile(const std::filesystem::path& directory)
{
    // Offsets inside a meta page: the page header, then magic, version, map address, map size,
    // the two core databases (the first one's pad holds the page size), last page, transaction.
    constexpr size_t kPageHeader = 16, kMagic = 0, kPageSize = 24, kLastPage = 120, kTxnId = 128, kMetaEnd = 136;
    constexpr uint32_t kMetaMagic = 0xBEEFC0DE;
    const std::filesystem::path file = directory / "data.mdb";
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(file, ec);
    if (ec || size == 0) return;
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    auto readMeta = [&](uint64_t pageOffset, std::vector<uint8_t>& meta) {
        meta.assign(kMetaEnd, 0);
        // A meta page that reaches past the end of the file is not read. The buffer stays zeroed
        // at full length, so the field readers remain within bounds.
        if (pageOffset + kPageHeader + kMetaEnd > size) return false;
        in.seekg(static_cast<std::streamoff>(pageOffset + kPageHeader));
        return static_cast<bool>(in.read(reinterpret_cast<char*>(meta.data()), static_cast<std::streamsize>(kMetaEnd)));
    };
    auto field32 = [](const std::vector<uint8_t>& m, size_t at) { uint32_t x; std::memcpy(&x, m.data() + at, 4); return x; };
    auto field64 = [](const std::vector<uint8_t>& m, size_t at) { uint64_t x; std::memcpy(&x, m.data() + at, 8); return x; };

    std::vector<uint8_t> first, second;
    if (!readMeta(0, first) || field32(first, kMagic) != kMetaMagic) return;
    const uint32_t pageSize = field32(first, kPageSize);
    // The page size is taken from the file, so it must be a power of two in a plausible range
    // before it is used as an offset and a divisor.
    if (pageSize < 512 || pageSize > (1u << 16) || (pageSize & (pageSize - 1)) != 0) return;
    const bool secondWhole = readMeta(pageSize, second) && field32(second, kMagic) == kMetaMagic;
    // The newest meta page is the one LMDB opens; either way both meta pages must be there.
    const std::vector<uint8_t>& newest = secondWhole && field64(second, kTxnId) > field64(first, kTxnId) ? second : first;
    const uint64_t lastPage = field64(newest, kLastPage);
    // The limit also keeps the multiplication below within 64 bits: 2^40 pages of 2^16 bytes come
    // to 2^56.
    if (lastPage > (uint64_t(1) << 40)) return;   // no page count a real file has: LMDB judges it
    // Page numbers start at 0, so a last page of 9 means 10 pages, or 40960 bytes at a page size
    // of 4096. The lower bound of 2 stands for the meta pages themselves.
    const uint64_t needed = std::max<uint64_t>(lastPage + 1, 2) * pageSize;
    if (size >= needed) return;
    if (!referencesPastEnd(in, pageSize, size / pageSize, newest.data())) return;
    throw StoreException(StoreError::Storage,
        "The store file " + utf8(file) + " is cut short: it holds " + std::to_string(size) +
        " bytes where its header records " + std::to_string(needed) + " bytes");
}

// Turns an LMDB return code into an exception. A full map gets a type of its own because the
// opening loop and StoreCore::write answer it by growing the map and starting over, while other
// failures reach the caller.
void check(int rc, const char* what)
{
    if (rc == MDB_SUCCESS) return;
    if (rc == MDB_MAP_FULL) throw MapFull{};
    throw StoreException(StoreError::Storage, std::string(what) + ": " + mdb_strerror(rc));
}

// These values are the keys of text indexes in the store's files, so a change to any constant here
// would leave existing entries unfindable. Two texts may share a hash; code that needs equality
// has to compare the texts, as checkUnique does.
uint64_t hashText(std::string_view text)
{
    // FNV-1a, then a 64-bit finaliser to spread the bits.
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// Gives the key a record has in one index, or nullopt when it gets no entry: the field is absent,
// or it is zero or false in an index that skips zeros. Saving and removing must both derive the
// key here, or old entries would be missed. A damaged field throws.
std::optional<uint64_t> indexKey(const IndexRt& index, const RecordView& view)
{
    const uint32_t pid = index.prop->id.id;
    switch (index.prop->type) {
    case PropertyType::String: {
        auto t = view.textView(pid);
        if (!t) return std::nullopt;
        return hashText(*t);
    }
    case PropertyType::Bool: {
        auto b = view.optionalBool(pid);
        if (!b || (index.skipZero && !*b)) return std::nullopt;
        return *b ? 1 : 0;
    }
    case PropertyType::Long:
    case PropertyType::Relation:
    case PropertyType::Double: {
        auto v = view.optionalLong(pid);   // a double indexes by its bits
        if (!v || (index.skipZero && *v == 0)) return std::nullopt;
        // The cast keeps the bits, so -1 becomes the largest unsigned key and negative numbers
        // sort after positive ones.
        return static_cast<uint64_t>(*v);
    }
    }
    return std::nullopt;
}

// ---- StoreCore ----

StoreCore::StoreCore(const std::filesystem::path& directory, const Model& model, StoreOptions options)
    : _directory(directory), _model(model), _pages(options.checkPages)
{
    // Makes the builder write fields whose value equals the default, which it would otherwise
    // leave out. A stored zero thus stays distinct from an absent field.
    builder.ForceDefaults(true);
    // One database for meta, one per entity and index and two per relation, plus 128 to spare.
    // Three entities with two indexes and one relation give 1 + 3 + 128 + 2 + 2 = 136, doubled to
    // 272 below. LMDB takes this limit only before the environment is opened.
    size_t dbCount = 1 + model.entities.size() + 2 * 64;
    for (const auto& e : model.entities) {
        for (const auto& p : e.properties) dbCount += p.hasIndex() ? 1 : 0;
        dbCount += 2 * e.relations.size();
    }
    // Must come before the environment is opened, since opening maps the file.
    refuseShortDataFile(directory);
    check(mdb_env_create(&env), "Cannot create the store environment");
    _state.directory = utf8(directory);
    attachEnv(env, &_state);
    try {
        check(mdb_env_set_maxdbs(env, static_cast<MDB_dbi>(std::max<size_t>(dbCount * 2, 128))), "Cannot set the database count");
        _mapSize = std::max<uint64_t>(options.initialMapSize, uint64_t(1) << 20);
        check(mdb_env_set_mapsize(env, _mapSize), "Cannot set the map size");
        const std::string path = utf8(directory);   // LMDB takes UTF-8 paths on Windows too
        // MDB_NOTLS ties a reader slot to its transaction instead of to the thread. Without it one
        // thread could not hold several read transactions, which nested ReadContexts need.
        int rc = lmdb::env_open(env, path.c_str(), MDB_NOTLS, 0664);
        if (rc != MDB_SUCCESS)
            throw StoreException(StoreError::Storage, "Cannot open the store in " + path + ": " + mdb_strerror(rc));
        MDB_envinfo info;
        // Existing files may already use a larger map than was asked for. Recording the real size
        // makes the next doubling in grow start from it.
        if (mdb_env_info(env, &info) == MDB_SUCCESS) _mapSize = std::max<uint64_t>(_mapSize, info.me_mapsize);

        // Runs the whole opening step again after each growth of the map, so what it calls has to
        // cope with being repeated.
        for (int attempt = 0;; ++attempt) {
            MDB_txn* txn = nullptr;
            check(lmdb::txn_begin(env, nullptr, 0, &txn), "Cannot begin the opening transaction");
            try {
                PageCheck::Writing checking(_pages, env, txn);
                // Also opens the meta database, which the model is written to further down.
                std::optional<Model> stored = readStoredModel(txn, path);
                MDB_val key{5, const_cast<char*>("model")};
                _storedModel = stored ? reconcileModels(*stored, _model) : _model;
                // Passing the stored model lets openDatabases see which indexes were added or
                // dropped since; a new store passes null.
                openDatabases(txn, stored ? &*stored : nullptr);
                const std::string text = serializeModel(_storedModel);
                // Compares the serialized texts, so an unchanged model causes no put and only a
                // new or changed one is written.
                if (!stored || serializeModel(*stored) != text) {
                    _pages.whole(_meta);
                    MDB_val v{text.size(), const_cast<char*>(text.data())};
                    check(lmdb::put(txn, _meta, &key, &v, 0), "Cannot keep the model");
                }
                check(lmdb::txn_commit(txn), "Cannot commit the opening transaction");
                break;
            } catch (MapFull&) {
                lmdb::txn_abort(txn);
                if (attempt > 20) throw StoreException(StoreError::Storage, "The store cannot grow its map");
                grow();
            } catch (...) {
                lmdb::txn_abort(txn);
                throw;
            }
        }
    } catch (...) {
        // A constructor that throws gets no destructor call, so the environment has to be closed
        // here.
        lmdb::env_close(env);
        env = nullptr;
        throw;
    }
}

// The model kept in the store's files, none for a new store. Files that hold anything but a
// store of this layer (an LMDB file of another program), or a store whose model shares no
// entity with ours, are refused: adopting them would write our records among another
// program's data. The check runs inside the opening transaction, which is then abandoned, so
// the files stay as they were.
std::optional<Model> StoreCore::readStoredModel(MDB_txn* txn, const std::string& path)
{
    // Throws whenever it is called; no statement after a call to it runs.
    auto foreign = [&](const std::string& why) {
        throw StoreException(StoreError::ModelMismatch, "The store in " + path + " holds another program's data: " + why);
    };
    MDB_dbi main = 0;
    check(lmdb::dbi_open(txn, nullptr, 0, &main), "Cannot open the main database");
    MDB_stat stat;
    check(lmdb::stat(txn, main, &stat), "Cannot count the databases");
    // Opened without the create flag first, so that a foreign file can be told apart from a new
    // one before a database is added to it.
    int rc = openDb(txn, "meta", 0, &_meta);
    // Only a main database with no entries counts as new. Entries without a meta database belong
    // to something else.
    if (rc == MDB_NOTFOUND && stat.ms_entries == 0) {   // a new store
        check(openDb(txn, "meta", MDB_CREATE, &_meta), "Cannot open the meta database");
        return std::nullopt;
    }
    if (rc == MDB_NOTFOUND || rc == MDB_INCOMPATIBLE) foreign("it keeps no model of a store");
    check(rc, "Cannot open the meta database");
    MDB_val key{5, const_cast<char*>("model")}, val;
    rc = lmdb::get(txn, _meta, &key, &val);
    if (rc == MDB_NOTFOUND) foreign("it keeps no model of a store");
    check(rc, "Cannot read the stored model");
    Model stored = parseModel(std::string_view(static_cast<const char*>(val.mv_data), val.mv_size));
    // A stored model without entities has nothing to compare, so it is accepted.
    if (stored.entities.empty()) return stored;
    std::string names;
    for (const auto& e : stored.entities) {
        // One entity name in common is enough to take the store as ours. The names that did not
        // match are gathered for the message.
        if (_model.entity(e.name)) return stored;
        names += (names.empty() ? "" : ", ") + e.name;
    }
    foreign("its model (" + names + ") shares no entity with this program's model");
    return stored;
}

// The cached read goes first because LMDB requires all transactions to have ended before the
// environment is closed.
StoreCore::~StoreCore()
{
    if (cachedRead) lmdb::txn_abort(cachedRead);
    if (env) lmdb::env_close(env);
}

int StoreCore::openDb(MDB_txn* txn, const char* name, unsigned flags, MDB_dbi* dbi)
{
    // Tries without the create flag first, so that _pages.ensure runs just when a database is
    // really about to be added.
    int rc = lmdb::dbi_open(txn, name, flags & ~MDB_CREATE, dbi);
    if (rc == MDB_NOTFOUND && (flags & MDB_CREATE)) {
        _pages.ensure();   // a new database is a change of the main one
        rc = lmdb::dbi_open(txn, name, flags, dbi);
    }
    if (rc == MDB_SUCCESS) _pages.named(*dbi, name);
    return rc;
}

// Builds the runtime tables for entities, indexes and relations, and opens or creates their
// databases. It starts by clearing the vectors because the opening loop may call it again after a
// map growth.
void StoreCore::openDatabases(MDB_txn* txn, const Model* stored)
{
    _entities.clear();
    _relations.clear();
    // Reserving is required, not just faster: _entityById keeps pointers to the elements, and a
    // reallocation during the loop would leave them dangling.
    _entities.reserve(_model.entities.size());
    uint32_t maxId = 0;
    for (const auto& e : _model.entities) maxId = std::max(maxId, e.id.id);
    // Indexed directly by entity id, with null in the gaps: ids 1 and 4 give five places, of which
    // 0, 2 and 3 stay null.
    _entityById.assign(maxId + 1, nullptr);

    for (const auto& e : _model.entities) {
        EntityRt rt;
        rt.def = &e;
        const std::string name = "e" + std::to_string(e.id.id);
        check(openDb(txn, name.c_str(), MDB_CREATE | MDB_INTEGERKEY, &rt.dbi), "Cannot open an entity database");
        const EntityDef* se = stored ? stored->entity(e.name) : nullptr;
        for (const auto& p : e.properties) {
            if (!p.hasIndex()) continue;
            IndexRt idx;
            idx.prop = &p;
            idx.unique = p.isUnique();
            idx.skipZero = (p.flags & PropertyFlag::SkipZero) != 0;
            const std::string iname = "i" + std::to_string(p.index.id);
            check(openDb(txn, iname.c_str(), MDB_CREATE | kMultiFlags, &idx.dbi), "Cannot open an index");
            rt.indexes.push_back(idx);
        }
        _entities.push_back(std::move(rt));
        // Taken only after the move into the vector, since the address of the local would be
        // useless.
        _entityById[e.id.id] = &_entities.back();

        // An index the stored model lacked is built from the records; one it had and the
        // model dropped is removed.
        if (se) {
            for (auto& idx : _entities.back().indexes) {
                // Properties are matched by name. An entity the stored model did not have skips
                // this whole block, so nothing is filled for it.
                const PropertyDef* sp = se->property(idx.prop->name);
                if (!sp || !sp->hasIndex()) fillIndex(txn, _entities.back(), idx);
            }
            for (const auto& sp : se->properties) {
                const PropertyDef* cp = e.property(sp.name);
                if (sp.hasIndex() && (!cp || !cp->hasIndex())) {
                    MDB_dbi old;
                    // The name is built from the stored model's index id, because the new model no
                    // longer has one for this property.
                    const std::string iname = "i" + std::to_string(sp.index.id);
                    if (openDb(txn, iname.c_str(), 0, &old) == MDB_SUCCESS) {
                        _pages.whole(old);
                        // The last argument 1 deletes the database itself and closes its handle;
                        // removeAll passes 0 to empty one and keep it.
                        check(lmdb::drop(txn, old, 1), "Cannot drop an index");
                    }
                }
            }
        }
    }
    size_t relCount = 0;
    for (const auto& e : _model.entities) relCount += e.relations.size();
    // The same need as for _entities: _relationById and the entities' lists hold pointers into
    // this vector.
    _relations.reserve(relCount);
    for (const auto& e : _model.entities) {
        for (const auto& r : e.relations) {
            RelationRt rt;
            rt.def = &r;
            rt.sourceEntity = e.id.id;
            rt.targetEntity = r.target.id;
            // A relation has two mirrored databases. Relation 7 keeps source to target in "r7" and
            // target to source in "r7~", so that it can be followed from both ends.
            const std::string f = "r" + std::to_string(r.id.id), b = f + "~";
            check(openDb(txn, f.c_str(), MDB_CREATE | kMultiFlags, &rt.forward), "Cannot open a relation");
            check(openDb(txn, b.c_str(), MDB_CREATE | kMultiFlags, &rt.reverse), "Cannot open a relation");
            _relations.push_back(rt);
            RelationRt* p = &_relations.back();
            _relationById[r.id.id] = p;
            entity(rt.sourceEntity).relations.push_back(p);
            // A relation from an entity to itself is listed once, so removal does not go through
            // it twice.
            if (rt.targetEntity != rt.sourceEntity) entity(rt.targetEntity).relations.push_back(p);
        }
    }
}

// Builds an index from the records already stored. The keys are collected first and the cursor is
// closed before anything is written. A unique index over records that already share a value makes
// checkUnique throw, and with it the opening fails.
void StoreCore::fillIndex(MDB_txn* txn, EntityRt& e, IndexRt& index)
{
    CursorScope cursor;
    check(lmdb::cursor_open(txn, e.dbi, &cursor.cur), "Cannot open a cursor");
    std::vector<std::pair<uint64_t, uint64_t>> entries;
    MDB_val k, v;
    for (int rc = lmdb::cursor_get(cursor.cur, &k, &v, MDB_FIRST); rc == MDB_SUCCESS; rc = lmdb::cursor_get(cursor.cur, &k, &v, MDB_NEXT)) {
        const uint64_t id = valU64(k);
        RecordView view(static_cast<const uint8_t*>(v.mv_data), v.mv_size);
        if (auto key = indexKey(index, view)) entries.emplace_back(*key, id);
    }
    cursor.close();
    for (auto [key, id] : entries) {
        if (index.unique) {
            auto bytes = get(txn, e.dbi, id);
            RecordView view(bytes->data(), bytes->size());
            // Checked just before its own entry is added, so the second of two equal values finds
            // the first.
            checkUnique(txn, e, index, key, id, view);
        }
        putDuplicate(txn, index.dbi, key, id);
    }
}

// Turns an id into the runtime entry. Ids beyond the table and gaps within it are both refused, so
// callers can use the reference without a test.
EntityRt& StoreCore::entity(uint32_t entityId)
{
    if (entityId < _entityById.size() && _entityById[entityId]) return *_entityById[entityId];
    throw StoreException(StoreError::NotBound, "The model has no entity with id " + std::to_string(entityId));
}

RelationRt& StoreCore::relation(uint32_t relationId)
{
    auto it = _relationById.find(relationId);
    if (it == _relationById.end())
        throw StoreException(StoreError::NotBound, "The model has no relation with id " + std::to_string(relationId));
    return *it->second;
}

// LMDB resizes the map only while no transaction of this process runs: a read that is open
// keeps the old map (and its transaction must stay whole), so a write that needs a larger map
// while a read is open is refused instead. The cached read, idle, is dropped and begun anew.
void StoreCore::resizeMap(uint64_t size, const char* refusedWhileReading, const char* failure)
{
    // Counts the ReadContexts that hold a snapshot of their own. The idle cached transaction is
    // not among them.
    if (openReads > 0) throw StoreException(StoreError::Storage, refusedWhileReading);
    if (cachedRead) {
        lmdb::txn_abort(cachedRead);
        cachedRead = nullptr;
    }
    _pages.release();   // it may read LMDB's map, which moves
    check(mdb_env_set_mapsize(env, size), failure);
}

// The caller must have ended its write transaction first. The recorded size is doubled only after
// LMDB took the new one, so a refused resize leaves it true.
void StoreCore::grow()
{
    resizeMap(_mapSize * 2, "The store is full and cannot grow while a read of it is open; the write was undone",
              "Cannot grow the store's map");
    _mapSize *= 2;
}

// Another process grew the map: this one takes the new size (0 asks LMDB for it).
void StoreCore::adoptMapSize()
{
    resizeMap(0, "Another process grew the store while a read of it is open here; end the read and try again",
              "Cannot adopt the new map size");
    MDB_envinfo info;
    if (mdb_env_info(env, &info) == MDB_SUCCESS) _mapSize = std::max<uint64_t>(_mapSize, info.me_mapsize);
}

// Runs fn in one transaction and commits it, or undoes everything and rethrows. fn may run more
// than once, because a full map aborts the transaction and calls it again with a new context.
// Effects outside the store therefore belong in the context's commit and rollback lists.
void StoreCore::write(Store& store, const std::function<void(WriteContext&)>& fn)
{
    // A joined write has no commit or undo of its own. If the outer function catches an exception
    // from it, whatever the inner one had already changed is still committed with the rest.
    if (activeContext) {   // a write inside a write joins it
        fn(*activeContext);
        return;
    }
    // Files found damaged are kept as they are: nothing more is written over them.
    if (!_state.damage.empty()) throw StoreException(StoreError::Damaged, damagedMessage());
    for (int attempt = 0;; ++attempt) {
        MDB_txn* txn = nullptr;
        int rc = lmdb::txn_begin(env, nullptr, 0, &txn);
        if (rc == MDB_MAP_RESIZED) {
            adoptMapSize();
            continue;
        }
        check(rc, "Cannot begin a write transaction");
        WriteContext ctx(store, *this, txn);
        // From here on a ReadContext borrows this transaction, and a nested write joins this
        // context.
        activeWrite = txn;
        activeContext = &ctx;
        // Starts with empty buffers, so that next ids are read anew inside this transaction.
        dropPending();
        // Puts memory back in step with the files: it aborts the transaction if it still exists,
        // discards the buffers, then runs the undo steps last to first, so that the oldest saved
        // state is the one that remains.
        auto undo = [&] {
            activeWrite = nullptr;
            activeContext = nullptr;
            if (txn) lmdb::txn_abort(txn);
            dropPending();
            for (auto it = ctx._rollback.rbegin(); it != ctx._rollback.rend(); ++it) (*it)();
            for (auto it = ctx._idUndo.rbegin(); it != ctx._idUndo.rend(); ++it)
                if (!it->guarded || !it->lifetime.expired()) it->reset(it->obj, it->binding);
        };
        try {
            // Lives in the try block, so it is destroyed before a handler aborts the transaction
            // it refers to.
            PageCheck::Writing checking(_pages, env, txn);
            fn(ctx);
            // Both flushes must run after fn and before the commit. Index entries or next ids
            // still in memory at that point would be missing from the files.
            flushPendingIndexes(txn);
            flushIds(txn);
            rc = lmdb::txn_commit(txn);
            // LMDB frees the transaction in a commit even when that fails. Clearing the pointer
            // keeps undo from aborting it a second time.
            txn = nullptr;
            // A full map is left to check, which throws MapFull and so leads to another attempt
            // instead of an error.
            if (rc != MDB_SUCCESS && rc != MDB_MAP_FULL) refuseFullDisk(rc);
            check(rc, "Cannot commit a write transaction");
        } catch (MapFull&) {
            undo();
            // Each pass doubles the map, so the limit ends a write that no reasonable size would
            // satisfy.
            if (attempt > 20) throw StoreException(StoreError::Storage, "The store cannot grow its map");
            grow();
            continue;
        } catch (...) {
            undo();
            throw;
        }
        activeWrite = nullptr;
        activeContext = nullptr;
        dropPending();
        // Runs after the context is cleared, so a callback may begin a write of its own. The
        // commit already stands, and an exception thrown here does not undo it.
        for (auto& done : ctx._commit) done();
        return;
    }
}

// LMDB reports a disk that filled up while it wrote as "Input/output error" (a write cut
// short) or as the system's "No space left on device"; the user is told the disk is full.
// A failed commit keeps nothing of the write and leaves every committed record as it was.
void StoreCore::refuseFullDisk(int rc)
{
    // A general I/O error counts as a full disk only when less than 1 MiB is free. With more room,
    // or when the free space cannot be read, the function returns and the caller's check reports
    // the original error.
    constexpr uint64_t kNearlyFull = uint64_t(1) << 20;
    bool full = rc == ENOSPC;
#ifdef EDQUOT
    full = full || rc == EDQUOT;
#endif
    std::error_code ec;
    const auto space = std::filesystem::space(_directory, ec);
    if (rc == EIO && !ec && space.available < kNearlyFull) full = true;
    if (!full) return;
    throw StoreException(StoreError::Storage,
        "Cannot commit a write transaction: the disk holding the store " + utf8(_directory) +
        " is full. Nothing of this write was kept; make room on the disk and try again");
}

// Forgets the buffered ids and index entries without writing them. Zero in pendingNextId means not
// loaded, which makes takeIds read the files again in the next write.
void StoreCore::dropPending()
{
    for (EntityRt* e : _idsTaken) e->pendingNextId = e->storedNextId = 0;
    _idsTaken.clear();
    for (IndexRt* i : _pendingIndexes) i->pending.clear();
    _pendingIndexes.clear();
}

namespace {

// Sorts (key, id) pairs by key, keeping the given order among equal keys (ids ascending as
// they were given): a byte-wise radix sort that skips the bytes all keys share.
void sortByKey(std::vector<std::pair<uint64_t, uint64_t>>& v, std::vector<std::pair<uint64_t, uint64_t>>& tmp)
{
    // Short lists are not worth the counting passes. Both ways are stable, so ids keep their order
    // under equal keys.
    if (v.size() < 64) {
        std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return;
    }
    tmp.resize(v.size());
    for (int shift = 0; shift < 64; shift += 8) {
        size_t count[257] = {};
        // Counts are stored one place up, so the running sum below turns count[b] into the start
        // of bucket b. For the bytes 2, 0, 2 bucket 0 starts at 0 and bucket 2 at 1.
        for (const auto& e : v) ++count[((e.first >> shift) & 0xff) + 1];
        bool oneBucket = false;
        for (int b = 1; b <= 256; ++b)
            if (count[b] == v.size()) oneBucket = true;
        // Small keys need few passes this way: when all are below 65536, the upper six bytes are
        // equal and at most two passes move anything.
        if (oneBucket) continue;
        for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
        for (const auto& e : v) tmp[count[(e.first >> shift) & 0xff]++] = e;
        // After each pass the result is back in v, so skipped passes do not matter to where the
        // answer ends up.
        v.swap(tmp);
    }
}

} // namespace

// Writes the index entries that putRecord buffered for new records, sorted so that LMDB gets them
// in key order. It has to run before anything in the same write reads or edits an index, and
// before the commit. An exception leaves the buffers to dropPending.
void StoreCore::flushPendingIndexes(MDB_txn* txn)
{
    if (_pendingIndexes.empty()) return;
    std::vector<std::pair<uint64_t, uint64_t>> tmp;
    for (IndexRt* index : _pendingIndexes) {
        auto& entries = index->pending;
        if (entries.empty()) continue;
        sortByKey(entries, tmp);
        MDB_cursor* cur = nullptr;
        check(lmdb::cursor_open(txn, index->dbi, &cur), "Cannot open an index cursor");
        try {
            // Keys above the index's last key are appended; a new record's id is above every
            // id stored under its key, so its entry joins the end of that key's ids.
            MDB_val k, v;
            std::optional<uint64_t> last;
            int rc = lmdb::cursor_get(cur, &k, &v, MDB_LAST);
            // An empty index leaves last unset, so its first key is appended.
            if (rc == MDB_SUCCESS) last = valU64(k);
            else if (rc != MDB_NOTFOUND) check(rc, "Cannot read an index");
            std::vector<uint64_t> ids;
            for (size_t i = 0; i < entries.size();) {
                // One key with its new ids, ascending.
                const uint64_t key = entries[i].first;
                ids.clear();
                // Equal ids sit next to each other after the stable sort if they were given in
                // ascending order, so comparing with the last one kept drops repeats.
                for (; i < entries.size() && entries[i].first == key; ++i)
                    if (ids.empty() || ids.back() != entries[i].second) ids.push_back(entries[i].second);
                MDB_val kv = keyVal(key);
                size_t done = 0;
                // MDB_APPEND is refused for a key that is not above the last one. With 9 as last
                // key and the groups 5: 12 and 11: 13, 14, key 5 takes the second branch only,
                // while key 11 is appended with 13, becomes the new last key, and 14 follows
                // through the second branch.
                if (!last || key > *last) {
                    _pages.path(index->dbi, key, nullptr, false);
                    MDB_val dv = keyVal(ids[0]);
                    check(lmdb::cursor_put(cur, &kv, &dv, MDB_APPEND), "Cannot write an index entry");
                    last = key;
                    done = 1;
                }
                if (done < ids.size()) {
                    const uint64_t highest = ~uint64_t(0);   // new ids go after those stored
                    _pages.path(index->dbi, key, &highest, false);
                    // MDB_MULTIPLE takes a pair: the first value gives the size of one element and
                    // the start of the array, the second the number of elements. LMDB writes the
                    // number it stored back into the second, which the test below compares.
                    MDB_val many[2] = {{sizeof(uint64_t), ids.data() + done}, {ids.size() - done, nullptr}};
                    rc = lmdb::cursor_put(cur, &kv, many, MDB_MULTIPLE);
                    // Any other failure (a full map among them) has failed the whole write:
                    // LMDB takes nothing more in it, and a full map is grown and the write retried.
                    if (rc != MDB_SUCCESS && rc != MDB_KEYEXIST) check(rc, "Cannot write index entries");
                    if (rc == MDB_KEYEXIST || many[1].mv_size != ids.size() - done) {
                        // Some entry was there already: add the rest one by one.
                        for (size_t j = done; j < ids.size(); ++j) {
                            _pages.path(index->dbi, key, &ids[j], false);
                            MDB_val dv = keyVal(ids[j]);
                            rc = lmdb::cursor_put(cur, &kv, &dv, MDB_NODUPDATA);
                            // An entry that already exists is what was wanted, so MDB_KEYEXIST
                            // passes.
                            if (rc != MDB_KEYEXIST) check(rc, "Cannot write an index entry");
                        }
                    }
                }
            }
        } catch (...) {
            lmdb::cursor_close(cur);
            throw;
        }
        lmdb::cursor_close(cur);
        entries.clear();
    }
    _pendingIndexes.clear();
}

// The next id of an entity comes from the store's files inside each write, never from a copy
// kept since the store was opened: LMDB lets one writer at a time in, across processes, so ids
// read here cannot have been given by anyone else.
void StoreCore::takeIds(MDB_txn* txn, EntityRt& e)
{
    // Already loaded in this write; the value in memory is ahead of the files and must not be read
    // over.
    if (e.pendingNextId != 0) return;
    uint64_t next = 1;
    const std::string nk = nextKey(e.def->id.id);
    MDB_val key{nk.size(), const_cast<char*>(nk.data())}, val;
    const int rc = lmdb::get(txn, _meta, &key, &val);
    // A stored value of the wrong size is ignored, and the last record's id below then sets the
    // lower bound alone.
    if (rc == MDB_SUCCESS && val.mv_size == sizeof(uint64_t)) next = std::max(next, valU64(val));
    else if (rc != MDB_SUCCESS && rc != MDB_NOTFOUND) check(rc, "Cannot read the next id");
    // Never at or below a stored id, whoever stored it.
    CursorScope cursor;
    check(lmdb::cursor_open(txn, e.dbi, &cursor.cur), "Cannot open a cursor");
    MDB_val k, v;
    // With a stored counter of 5 and a last record of 9, the next id becomes 10. The counter still
    // matters after the last record is removed, since its id would otherwise be given again.
    if (lmdb::cursor_get(cursor.cur, &k, &v, MDB_LAST) == MDB_SUCCESS) next = std::max(next, valU64(k) + 1);
    cursor.close();
    // Both start out equal, so flushIds can tell by their difference whether the counter moved.
    e.pendingNextId = e.storedNextId = next;
    _idsTaken.push_back(&e);
}

void StoreCore::flushIds(MDB_txn* txn)
{
    for (EntityRt* e : _idsTaken) {
        const uint64_t next = e->pendingNextId;
        // An entity whose counter did not move causes no write to the meta database.
        if (next == e->storedNextId) continue;
        _pages.whole(_meta);
        const std::string nk = nextKey(e->def->id.id);
        MDB_val key{nk.size(), const_cast<char*>(nk.data())};
        MDB_val val = keyVal(next);
        check(lmdb::put(txn, _meta, &key, &val, 0), "Cannot keep the next id");
    }
}

void StoreCore::putValue(MDB_txn* txn, std::string_view name, std::string_view value)
{
    _pages.whole(_meta);
    const std::string vk = valueKey(name);
    MDB_val key{vk.size(), const_cast<char*>(vk.data())};
    MDB_val val{value.size(), const_cast<char*>(value.data())};
    check(lmdb::put(txn, _meta, &key, &val, 0), "Cannot keep a value");
}

// A missing name gives nullopt, while a stored empty value gives an empty string. The text is
// copied because LMDB's memory is valid only within the transaction.
std::optional<std::string> StoreCore::value(MDB_txn* txn, std::string_view name)
{
    const std::string vk = valueKey(name);
    MDB_val key{vk.size(), const_cast<char*>(vk.data())}, val;
    const int rc = lmdb::get(txn, _meta, &key, &val);
    if (rc == MDB_NOTFOUND) return std::nullopt;
    check(rc, "Cannot read a value");
    return std::string(static_cast<const char*>(val.mv_data), val.mv_size);
}

// Works only inside a write, as it reads through activeWrite. It returns the current number and
// moves on: at 7 it gives 7 and leaves 8. If the write is undone the counter is dropped, so the
// same id can be given again.
uint64_t StoreCore::reserveId(uint32_t entityId)
{
    EntityRt& e = entity(entityId);
    takeIds(activeWrite, e);
    return e.pendingNextId++;
}

// The bytes returned are LMDB's own memory, not a copy. They are valid until the transaction ends,
// and within a write only until the next change.
std::optional<Bytes> StoreCore::get(MDB_txn* txn, MDB_dbi dbi, uint64_t id)
{
    MDB_val k = keyVal(id), v;
    const int rc = lmdb::get(txn, dbi, &k, &v);
    if (rc == MDB_NOTFOUND) return std::nullopt;
    check(rc, "Cannot read a record");
    return Bytes(static_cast<const uint8_t*>(v.mv_data), v.mv_size);
}

// Returns the values stored under one key, in ascending order. They are copied into a vector, so
// callers can delete entries of the same database while they go through the result.
std::vector<uint64_t> StoreCore::duplicates(MDB_txn* txn, MDB_dbi dbi, uint64_t key)
{
    std::vector<uint64_t> out;
    CursorScope cursor;
    check(lmdb::cursor_open(txn, dbi, &cursor.cur), "Cannot open a cursor");
    MDB_val k = keyVal(key), v;
    int rc = lmdb::cursor_get(cursor.cur, &k, &v, MDB_SET_KEY);
    while (rc == MDB_SUCCESS) {
        out.push_back(valU64(v));
        rc = lmdb::cursor_get(cursor.cur, &k, &v, MDB_NEXT_DUP);
    }
    cursor.close();
    // Running out of values ends with MDB_NOTFOUND, the normal case; a missing key ends the same
    // way with an empty list.
    if (rc != MDB_NOTFOUND) check(rc, "Cannot read an index");
    return out;
}

// Adding a pair that is already there succeeds without a change, so callers need not look first.
void StoreCore::putDuplicate(MDB_txn* txn, MDB_dbi dbi, uint64_t key, uint64_t value)
{
    MDB_val k = keyVal(key), v = keyVal(value);
    _pages.path(dbi, key, &value, false);
    const int rc = lmdb::put(txn, dbi, &k, &v, MDB_NODUPDATA);
    if (rc != MDB_KEYEXIST) check(rc, "Cannot write an index entry");
}

// Removes one pair and leaves the key's other values. A pair that is not there is no error.
void StoreCore::deleteDuplicate(MDB_txn* txn, MDB_dbi dbi, uint64_t key, uint64_t value)
{
    MDB_val k = keyVal(key), v = keyVal(value);
    _pages.path(dbi, key, &value, true);
    const int rc = lmdb::del(txn, dbi, &k, &v);
    if (rc != MDB_NOTFOUND) check(rc, "Cannot remove an index entry");
}

// The fallback when the old record cannot be read and its key is therefore unknown. It walks the
// whole index to find entries by id, so it costs time in proportion to the index.
void StoreCore::purgeFromIndex(MDB_txn* txn, MDB_dbi dbi, uint64_t id)
{
    CursorScope cursor;
    check(lmdb::cursor_open(txn, dbi, &cursor.cur), "Cannot open a cursor");
    MDB_val k, v;
    for (int rc = lmdb::cursor_get(cursor.cur, &k, &v, MDB_FIRST); rc == MDB_SUCCESS; rc = lmdb::cursor_get(cursor.cur, &k, &v, MDB_NEXT)) {
        if (valU64(v) != id) continue;
        _pages.path(dbi, valU64(k), &id, true);
        check(lmdb::cursor_del(cursor.cur, 0), "Cannot remove an index entry");
    }
}

// Throws when another record already holds the value. Equal keys settle it for numbers and
// booleans, whose key is the value itself. Text keys are only hashes, so there the other record is
// read and the two texts are compared.
void StoreCore::checkUnique(MDB_txn* txn, EntityRt& e, const IndexRt& index, uint64_t key, uint64_t id,
                            const RecordView& view)
{
    const uint32_t pid = index.prop->id.id;
    for (uint64_t other : duplicates(txn, index.dbi, key)) {
        // Saving a record again with the same value must not clash with its own entry.
        if (other == id) continue;
        bool same = true;
        std::string shown;
        if (index.prop->type == PropertyType::String) {
            auto bytes = get(txn, e.dbi, other);
            if (!bytes) continue;
            RecordView ov(bytes->data(), bytes->size());
            auto a = view.textView(pid);
            auto b = ov.textView(pid);
            same = a && b && *a == *b;
            // Shows at most the first 80 bytes, so a long text does not swamp the message.
            if (a) shown = "\"" + std::string(a->substr(0, 80)) + "\"";
        } else {
            shown = std::to_string(static_cast<int64_t>(key));
        }
        if (same)
            throw StoreException(StoreError::UniqueViolation,
                "Unique constraint violated: " + e.def->name + "." + index.prop->name + " " + shown +
                " is already used by record " + std::to_string(other));
    }
}

// Stores one record and brings its indexes in line. The new bytes are normalized and verified
// before the first change, and unique values are checked before the index in question is touched.
// An exception midway relies on the surrounding write to abort the transaction.
void StoreCore::putRecord(MDB_txn* txn, uint32_t entityId, uint64_t id, bool isNew, Bytes bytes)
{
    EntityRt& e = entity(entityId);
    if (id == 0) throw StoreException("Cannot store a record with id 0");
    normalizeRecord(bytes, e.def->slotCount(), id, _scratch);
    // rec and view point into _scratch, the core's shared buffer, so they hold only until the next
    // normalizeRecord call fills it again.
    const Bytes rec(_scratch.data(), _scratch.size());
    const RecordView view(rec.data(), rec.size());
    const PropertyDef* textWithNul = nullptr;
    try {
        verifyFields(*e.def, view, &textWithNul);
    } catch (const StoreException& ex) {
        throw StoreException(StoreError::DamagedRecord, std::string("The writer built a bad record: ") + ex.what() +
                                                            " (" + e.def->name + " " + std::to_string(id) + ")");
    }
    // No text the store keeps holds a NUL character. A run of them in a long text would lie on a
    // page of its own as nothing but zeros, which is what a read takes for a page a bad sector or
    // a broken copy left (guard.h, touch): what a save lets through must read back as saved.
    if (textWithNul)
        throw StoreException(StoreError::General, "Cannot keep " + e.def->name + "." + textWithNul->name +
                                                      ": its text holds a NUL character, which the store does not keep");

    std::optional<Bytes> old;
    if (!isNew) {
        // The record may have been added earlier in this same write. Its buffered entries must be
        // in the index before they can be replaced.
        flushPendingIndexes(txn);
        old = get(txn, e.dbi, id);
        takeIds(txn, e);
        // An id chosen by the caller pushes the counter along: with 5 as next id, storing record
        // 20 makes it 21.
        e.pendingNextId = std::max(e.pendingNextId, id + 1);
    }
    std::optional<RecordView> oldView;
    bool oldDamaged = false;
    if (old) {
        try {
            oldView.emplace(old->data(), old->size());
        } catch (const StoreException&) {
            // A damaged old record does not block its replacement; its index entries are then
            // found by id instead of by key.
            oldDamaged = true;
        }
    }
    for (auto& idx : e.indexes) {
        const auto newKey = indexKey(idx, view);
        std::optional<uint64_t> oldKey;
        if (oldView) {
            try {
                oldKey = indexKey(idx, *oldView);
            } catch (const StoreException&) {
                oldDamaged = true;
            }
        }
        if (idx.unique && newKey) checkUnique(txn, e, idx, *newKey, id, view);
        // Entries of new records wait in memory and are written in bulk. Unique indexes are
        // excluded, because the check for a later record in the same write has to find them in the
        // database.
        if (isNew && !idx.unique) {
            if (newKey) {
                // The index is listed when its first entry arrives, so it appears once however
                // many records follow.
                if (idx.pending.empty()) _pendingIndexes.push_back(&idx);
                idx.pending.emplace_back(*newKey, id);
            }
            continue;
        }
        if (oldDamaged) {
            // Equal keys need no change, and neither do two absent ones.
            purgeFromIndex(txn, idx.dbi, id);
        } else if (newKey == oldKey) {
            continue;
        } else if (oldKey) {
            deleteDuplicate(txn, idx.dbi, *oldKey, id);
        }
        if (newKey) putDuplicate(txn, idx.dbi, *newKey, id);
    }
    _pages.path(e.dbi, id, nullptr, false);
    MDB_val k = keyVal(id);
    MDB_val v{rec.size(), const_cast<uint8_t*>(rec.data())};
    // MDB_APPEND skips the search for the right page but requires an id above the last one stored.
    // When LMDB refuses that, an ordinary put follows and finds the place itself.
    int rc = lmdb::put(txn, e.dbi, &k, &v, isNew ? MDB_APPEND : 0);
    if (rc == MDB_KEYEXIST && isNew) rc = lmdb::put(txn, e.dbi, &k, &v, 0);
    check(rc, "Cannot write a record");
}

// Removes a record with its index entries and its links in both directions. Returns false, with no
// record removed, when the id is not stored.
bool StoreCore::removeRecord(MDB_txn* txn, uint32_t entityId, uint64_t id)
{
    // Entries still buffered for this record would otherwise be written after its removal and
    // point at nothing.
    flushPendingIndexes(txn);
    EntityRt& e = entity(entityId);
    auto old = get(txn, e.dbi, id);
    if (!old) return false;
    for (const auto& idx : e.indexes) {
        std::optional<uint64_t> key;
        bool damagedRecord = false;
        try {
            RecordView view(old->data(), old->size());
            key = indexKey(idx, view);
        } catch (const StoreException&) {
            damagedRecord = true;
        }
        if (damagedRecord) purgeFromIndex(txn, idx.dbi, id);
        else if (key) deleteDuplicate(txn, idx.dbi, *key, id);
    }
    _pages.path(e.dbi, id, nullptr, true);
    MDB_val k = keyVal(id);
    check(lmdb::del(txn, e.dbi, &k, nullptr), "Cannot remove a record");
    for (RelationRt* r : e.relations) {
        if (r->sourceEntity == entityId) {
            // The mirrored side has to go pair by pair before the forward list that names the
            // pairs. With links from 3 to 8 and 9, the reverse pairs (8, 3) and (9, 3) are deleted
            // first, then everything under key 3 goes in a single call, as a null value deletes
            // all duplicates.
            for (uint64_t t : duplicates(txn, r->forward, id)) deleteDuplicate(txn, r->reverse, t, id);
            _pages.path(r->forward, id, nullptr, true, true);
            MDB_val rk = keyVal(id);
            const int rc = lmdb::del(txn, r->forward, &rk, nullptr);
            if (rc != MDB_NOTFOUND) check(rc, "Cannot remove relation links");
        }
        // Not an else: in a relation from an entity to itself, the record may stand on either
        // side.
        if (r->targetEntity == entityId) {
            for (uint64_t s : duplicates(txn, r->reverse, id)) deleteDuplicate(txn, r->forward, s, id);
            _pages.path(r->reverse, id, nullptr, true, true);
            MDB_val rk = keyVal(id);
            const int rc = lmdb::del(txn, r->reverse, &rk, nullptr);
            if (rc != MDB_NOTFOUND) check(rc, "Cannot remove relation links");
        }
    }
    return true;
}

// Empties an entity and returns how many records it had, a number that must be read before the
// drop. The stored next id is left as it is.
uint64_t StoreCore::removeAll(MDB_txn* txn, uint32_t entityId)
{
    // Buffered entries would otherwise be written into the emptied indexes at the commit.
    flushPendingIndexes(txn);
    EntityRt& e = entity(entityId);
    MDB_stat st;
    check(lmdb::stat(txn, e.dbi, &st), "Cannot count records");
    // A drop reads every page of what it drops and lists them as free.
    _pages.whole(e.dbi);
    check(lmdb::drop(txn, e.dbi, 0), "Cannot remove records");
    for (const auto& idx : e.indexes) {
        _pages.whole(idx.dbi);
        check(lmdb::drop(txn, idx.dbi, 0), "Cannot clear an index");
    }
    // Every link of these relations has one end in this entity, so both databases can be emptied
    // whole.
    for (RelationRt* r : e.relations) {
        _pages.whole(r->forward);
        check(lmdb::drop(txn, r->forward, 0), "Cannot clear a relation");
        _pages.whole(r->reverse);
        check(lmdb::drop(txn, r->reverse, 0), "Cannot clear a relation");
    }
    return st.ms_entries;
}

// Adds or removes one link, always in the forward and the reverse database together, because
// removeRecord finds the pairs of one side through the other.
void StoreCore::link(MDB_txn* txn, uint32_t relationId, uint64_t source, uint64_t target, bool add)
{
    RelationRt& r = relation(relationId);
    if (add) {
        // Only adding needs both records to exist; removing a link that is not there passes
        // quietly.
        if (!get(txn, entity(r.sourceEntity).dbi, source) || !get(txn, entity(r.targetEntity).dbi, target))
            throw StoreException("Cannot link " + r.def->name + " " + std::to_string(source) + " -> " +
                                 std::to_string(target) + ": a record is not stored");
        putDuplicate(txn, r.forward, source, target);
        putDuplicate(txn, r.reverse, target, source);
    } else {
        deleteDuplicate(txn, r.forward, source, target);
        deleteDuplicate(txn, r.reverse, target, source);
    }
}

// ---- WriteContext ----

flatbuffers::FlatBufferBuilder& WriteContext::builder() { return _core.builder; }
uint64_t WriteContext::reserveId(uint32_t entityId) { return _core.reserveId(entityId); }
void WriteContext::putRecord(uint32_t entityId, uint64_t id, bool isNew, Bytes bytes)
{
    _core.putRecord(static_cast<MDB_txn*>(_txn), entityId, id, isNew, bytes);
}
void WriteContext::link(uint32_t relationId, uint64_t sourceId, uint64_t targetId)
{
    _core.link(static_cast<MDB_txn*>(_txn), relationId, sourceId, targetId, true);
}
void WriteContext::unlink(uint32_t relationId, uint64_t sourceId, uint64_t targetId)
{
    _core.link(static_cast<MDB_txn*>(_txn), relationId, sourceId, targetId, false);
}

void WriteContext::putValue(std::string_view name, std::string_view value)
{
    _core.putValue(static_cast<MDB_txn*>(_txn), name, value);
}

// Takes the transaction from the core rather than from the context, so it can be used only while
// that context's write is running.
bool removeRecord(WriteContext& ctx, uint32_t entityId, uint64_t id)
{
    auto& core = ctx.store().core();
    return core.removeRecord(core.activeWrite, entityId, id);
}

uint64_t removeAllRecords(WriteContext& ctx, uint32_t entityId)
{
    auto& core = ctx.store().core();
    return core.removeAll(core.activeWrite, entityId);
}

// ---- ReadContext ----

ReadContext::ReadContext(Store& store) : _store(store), _core(store.core())
{
    // Inside a write the reader shares its transaction and so sees changes not yet committed.
    // Buffered index entries are flushed first, or index lookups would miss them.
    if (_core.activeWrite) {
        _txn = _core.activeWrite;
        _borrowed = true;
        _core.flushPendingIndexes(_core.activeWrite);
        return;
    }
    MDB_txn* txn = nullptr;
    if (_core.cachedRead && !_core.cachedReadInUse) {
        // Renewing gives the idle transaction a fresh snapshot without the cost of beginning a new
        // one. If it fails, the handle is given up and a new transaction is begun below.
        int rc = mdb_txn_renew(_core.cachedRead);
        if (rc == MDB_SUCCESS) {
            _core.cachedReadInUse = true;
            _cached = true;
            _txn = _core.cachedRead;
            ++_core.openReads;
            return;
        }
        lmdb::txn_abort(_core.cachedRead);
        _core.cachedRead = nullptr;
    }
    int rc = lmdb::txn_begin(_core.env, nullptr, MDB_RDONLY, &txn);
    if (rc == MDB_MAP_RESIZED) {
        // Throws if another read is open, since the map cannot move under it. Otherwise the begin
        // is tried once more with the new size.
        _core.adoptMapSize();
        rc = lmdb::txn_begin(_core.env, nullptr, MDB_RDONLY, &txn);
    }
    check(rc, "Cannot begin a read transaction");
    _txn = txn;
    ++_core.openReads;
    // The first transaction becomes the cached one. A read begun while that one is in use gets its
    // own, which the destructor ends.
    if (!_core.cachedRead) {
        _core.cachedRead = txn;
        _core.cachedReadInUse = true;
        _cached = true;
    }
}

ReadContext::~ReadContext()
{
    // A borrowed transaction belongs to the write, which commits or aborts it, and it was not
    // counted in openReads.
    if (_borrowed) return;
    --_core.openReads;
    auto* txn = static_cast<MDB_txn*>(_txn);
    // A read that met damage is ended, never kept for the next one.
    if (_cached && _core.cachedRead == txn && !_core.damage().empty()) {
        _core.cachedRead = nullptr;
        _core.cachedReadInUse = false;
        lmdb::txn_abort(txn);
        return;
    }
    if (_cached && _core.cachedRead == txn) {
        // A reset lets go of the snapshot, so writers can reuse the pages it held, but keeps the
        // handle for the next renewal.
        mdb_txn_reset(txn);
        _core.cachedReadInUse = false;
    } else {
        lmdb::txn_abort(txn);
    }
}

// The bytes point into LMDB's memory, so they must not be used after this ReadContext is gone.
std::optional<Bytes> ReadContext::record(uint32_t entityId, uint64_t id)
{
    return _core.get(static_cast<MDB_txn*>(_txn), _core.entity(entityId).dbi, id);
}

std::optional<std::string> ReadContext::value(std::string_view name)
{
    return _core.value(static_cast<MDB_txn*>(_txn), name);
}

// Visits records in ascending id order until visit returns false. The bytes handed over are valid
// only as LMDB memory, and the cursor is closed even when visit throws.
void ReadContext::forEach(uint32_t entityId, const std::function<bool(uint64_t, Bytes)>& visit)
{
    MDB_cursor* cur = nullptr;
    check(lmdb::cursor_open(static_cast<MDB_txn*>(_txn), _core.entity(entityId).dbi, &cur), "Cannot open a cursor");
    MDB_val k, v;
    try {
        for (int rc = lmdb::cursor_get(cur, &k, &v, MDB_FIRST); rc == MDB_SUCCESS; rc = lmdb::cursor_get(cur, &k, &v, MDB_NEXT))
            if (!visit(valU64(k), Bytes(static_cast<const uint8_t*>(v.mv_data), v.mv_size))) break;
    } catch (...) {
        lmdb::cursor_close(cur);
        throw;
    }
    lmdb::cursor_close(cur);
}

// LMDB keeps the number of entries with each database, so no records are walked.
uint64_t ReadContext::count(uint32_t entityId)
{
    MDB_stat st;
    check(lmdb::stat(static_cast<MDB_txn*>(_txn), _core.entity(entityId).dbi, &st), "Cannot count records");
    return st.ms_entries;
}

std::vector<uint64_t> ReadContext::relationTargets(uint32_t relationId, uint64_t sourceId)
{
    if (_borrowed) _core.flushPendingIndexes(static_cast<MDB_txn*>(_txn));
    return _core.duplicates(static_cast<MDB_txn*>(_txn), _core.relation(relationId).forward, sourceId);
}

// Finds the records whose link property points at targetId, through the property's index where
// there is one and by reading every record otherwise. Zero takes the slow way even with an index,
// since an index that skips zeros has no entries for it.
std::vector<uint64_t> ReadContext::backlinkSources(uint32_t sourceEntityId, uint32_t propertyId, uint64_t targetId)
{
    if (_borrowed) _core.flushPendingIndexes(static_cast<MDB_txn*>(_txn));
    EntityRt& e = _core.entity(sourceEntityId);
    const IndexRt* idx = e.indexOf(propertyId);
    if (idx && targetId != 0) return _core.duplicates(static_cast<MDB_txn*>(_txn), idx->dbi, targetId);
    std::vector<uint64_t> out;
    forEach(sourceEntityId, [&](uint64_t id, Bytes bytes) {
        RecordView view(bytes.data(), bytes.size());
        if (view.getLink(propertyId) == targetId) out.push_back(id);
        return true;
    });
    return out;
}

std::vector<std::pair<uint64_t, Bytes>> ReadContext::query(const QuerySpec& spec, size_t limit)
{
    // Flushed again although the constructor did so: the write may have saved more records since
    // this reader was made.
    if (_borrowed) _core.flushPendingIndexes(static_cast<MDB_txn*>(_txn));
    std::vector<std::pair<uint64_t, Bytes>> rows;
    _core.runQuery(static_cast<MDB_txn*>(_txn), spec, limit, false, &rows, nullptr);
    return rows;
}

// Passes no row list, so only the number of matches comes back.
uint64_t ReadContext::queryCount(const QuerySpec& spec)
{
    if (_borrowed) _core.flushPendingIndexes(static_cast<MDB_txn*>(_txn));
    uint64_t n = 0;
    _core.runQuery(static_cast<MDB_txn*>(_txn), spec, 0, true, nullptr, &n);
    return n;
}

} // namespace detail

// ---- StoreRef ----

Store* StoreRef::tryGet() const
{
    // Gives null for a reference without a key, for a store that is not open and for one whose
    // opening has not finished. The lock covers the lookup only and does not keep the store open
    // afterwards.
    if (!_key) return nullptr;
    std::lock_guard lock(g_registryMutex);
    auto it = registry().find(*_key);
    return it == registry().end() ? nullptr : it->second;
}

Store& StoreRef::get() const
{
    if (Store* s = tryGet()) return *s;
    throw StoreException(StoreError::Closed,
        _key ? "The store in " + *_key + " is not open" : std::string("No store is attached"));
}

// ---- Store ----

Store::Store(std::filesystem::path directory, std::shared_ptr<const std::string> key, Model model)
    : _directory(std::move(directory)), _key(std::move(key)), _model(std::move(model))
{
}

// Reserves the path, creates the folder, builds the core and only then publishes the store. A
// second open of the same path in this process is refused, even while the first is still under
// way.
std::unique_ptr<Store> Store::open(const std::filesystem::path& directory, Model model, StoreOptions options)
{
    model.validate();
    std::error_code ec;
    // Resolves links and relative parts, so that two spellings of one folder give the same key;
    // the folder need not exist yet. If that fails, the path is only tidied as text.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(directory), ec);
    if (ec) canonical = std::filesystem::absolute(directory).lexically_normal();
    auto key = std::make_shared<const std::string>(detail::utf8(canonical));

    // Refuse before anything is created.
    {
        std::lock_guard lock(g_registryMutex);
        // The null entry reserves the path, so the slow opening can go on without holding the
        // lock.
        auto [it, fresh] = registry().emplace(*key, nullptr);
        if (!fresh)
            throw StoreException(StoreError::AlreadyOpen,
                "The store in " + *key + " is already open in this process; close it before opening it again");
    }
    std::unique_ptr<Store> store;
    try {
        std::filesystem::create_directories(canonical, ec);
        if (ec) throw StoreException(StoreError::Storage, "Cannot create the store folder " + *key + ": " + ec.message());
        store.reset(new Store(canonical, key, std::move(model)));
        // The model was moved into the store in the line above, so the core must be given the
        // store's copy.
        store->_core = std::make_unique<detail::StoreCore>(canonical, store->_model, options);
    } catch (...) {
        std::lock_guard lock(g_registryMutex);
        // Gives the reservation back; otherwise a failed opening would block the path until the
        // process ends.
        registry().erase(*key);
        throw;
    }
    std::lock_guard lock(g_registryMutex);
    registry()[*key] = store.get();
    return store;
}

// A destructor must not throw, and close does so while a write is running.
Store::~Store()
{
    try {
        close();
    } catch (...) {
    }
}

// Calling it again does nothing. The registry entry goes before the core is destroyed, so that
// StoreRef stops finding the store first.
void Store::close()
{
    if (!_core) return;
    if (_core->activeContext)
        throw StoreException("The store cannot be closed while a write transaction runs");
    {
        std::lock_guard lock(g_registryMutex);
        auto it = registry().find(*_key);
        // Removes the entry only if it is this store's own.
        if (it != registry().end() && it->second == this) registry().erase(it);
    }
    _core.reset();
}

bool Store::isOpen() const { return _core != nullptr; }

// Reads every record of the model's entities and throws at the first damaged one. It uses a read
// transaction of its own, so it sees the last committed state even while a write is running.
void Store::verifyRecords()
{
    detail::StoreCore& c = core();
    MDB_txn* txn = nullptr;
    int rc = detail::lmdb::txn_begin(c.env, nullptr, MDB_RDONLY, &txn);
    if (rc == MDB_MAP_RESIZED) {
        c.adoptMapSize();
        rc = detail::lmdb::txn_begin(c.env, nullptr, MDB_RDONLY, &txn);
    }
    detail::check(rc, "Cannot begin a read transaction");
    MDB_cursor* cur = nullptr;
    try {
        for (const EntityDef& e : _model.entities) {
            detail::check(detail::lmdb::cursor_open(txn, c.entity(e.id.id).dbi, &cur), "Cannot open a cursor");
            MDB_val k, v;
            for (rc = detail::lmdb::cursor_get(cur, &k, &v, MDB_FIRST); rc == MDB_SUCCESS; rc = detail::lmdb::cursor_get(cur, &k, &v, MDB_NEXT))
                detail::verifyRecord(e, valU64(k), detail::Bytes(static_cast<const uint8_t*>(v.mv_data), v.mv_size));
            // A walk that stops before the last record (a damaged page) is no proof.
            if (rc != MDB_NOTFOUND) detail::check(rc, ("Cannot read the records of " + e.name).c_str());
            detail::lmdb::cursor_close(cur);
            // Cleared so that the handler below does not close the same cursor twice.
            cur = nullptr;
        }
    } catch (...) {
        if (cur) detail::lmdb::cursor_close(cur);
        detail::lmdb::txn_abort(txn);
        throw;
    }
    // A read transaction has nothing to commit; aborting simply ends it.
    detail::lmdb::txn_abort(txn);
}

uint64_t Store::recordCount()
{
    // One reader for all entities, so the counts that are added up belong to the same snapshot.
    detail::ReadContext rc(*this);
    uint64_t total = 0;
    for (const EntityDef& e : _model.entities) total += rc.count(e.id.id);
    return total;
}

std::optional<std::string> Store::value(std::string_view name)
{
    detail::ReadContext rc(*this);
    return rc.value(name);
}

void Store::setValue(std::string_view name, std::string_view value)
{
    // Goes through write, so inside a running write it joins that one and is undone with it.
    write([&](detail::WriteContext& ctx) { ctx.putValue(name, value); });
}

// The common gate to the core: after close it throws Closed instead of following a null pointer.
detail::StoreCore& Store::core()
{
    if (!_core) throw StoreException(StoreError::Closed, "The store in " + *_key + " is closed");
    return *_core;
}

void Store::write(const std::function<void(detail::WriteContext&)>& fn) { core().write(*this, fn); }

// Gives the model as reconciled with the files at opening, which can differ from the one passed to
// open.
Model Store::storedModel() const
{
    if (!_core) throw StoreException(StoreError::Closed, "The store in " + *_key + " is closed");
    return _core->storedModel();
}

} // namespace objectstore
