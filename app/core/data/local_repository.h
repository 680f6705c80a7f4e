#pragma once
// The local store access every synchronised kind repeats: the live records newest first with
// an optional search, create, update and soft delete (each write stamps updatedAt, clears
// synced and records the device), and the count of unsynced records. It never talks to the
// server.
//
// A kind K supplies, besides what SyncEngine takes (Model, Entity, findByUuid, put):
//   std::vector<Entity> liveNewestFirst(const QString& search);
//       the records with deleted false, newest updatedAt first, that match `search`
//       (already known not to be blank; the text as typed, not trimmed). A kind with a
//       search key (below) needs none: its records come from BoxAccess::liveNewestFirst().
//   Model toModel(const Entity&);
//   void applyLocal(Entity&, const Model&, bool isNew);   the fields a local write takes
//   int countUnsynced();                                  synced false, deleted ones included
// and, optionally, QString searchKey(const Entity&): the lower-cased text a search looks in
// (with `using SearchKeyMembers = KeyMembers<&Entity::a, ...>`, the members it is made from:
// only those are read when the keys are read from the store),
// QList<Model> toModels(const std::vector<Entity>&): a list's records converted together, and
// QList<Model> toRows(const std::vector<Entity>&): the light rows a list shows (what its cards
// show, without a document's lines), the whole record then read by modelOf(uuid).
// A kind with a search key is searched in memory: the keys of the live records are kept,
// newest first, one index per kind. Every write through the kind's store access updates the
// keys of the records it wrote (onWritten, see BoxAccess): a write of n records makes n keys and
// moves them into place in one pass, instead of reading every record again. The keys are read
// again from the store only when another store was opened (storeGeneration) or a write went
// past them (a kind whose store access does not report its writes: after every write). A
// search then reads only the records it finds.
#include "core/data/device_stamp.h"
#include "core/data/key_members.h"
#include "core/data/local_page.h"

#include <QUuid>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>
#include <qcoro/qcorotask.h>

namespace data {

template <class K>
class LocalRepository {
public:
    using Model = typename K::Model;
    using Entity = typename K::Entity;
    using Page = LocalPage<Model>;

    virtual ~LocalRepository() = default;

    // Whether the kind's records can be listed as ids and read by id (every kind on the store
    // access, BoxAccess): its list is then read in steps (see listedIds, ListController).
    static constexpr bool listsInSteps =
        requires(const std::vector<std::uint64_t>& ids) {
            K::getMany(ids);
            K::storeGeneration();
        } && (!requires(const Entity& e) { K::searchKey(e); } || requires { K::liveIdsNewestFirst(); });

    QCoro::Task<Page> loadPage(QString search) {
        co_return loadNow(search);
    }

    Page loadNow(const QString& search) const {
        Page page;
        const bool filter = !search.trimmed().isEmpty();
        std::vector<Entity> records;
        if constexpr (requires(const Entity& e) { K::searchKey(e); }) {
            records = filter ? searchInMemory(search) : K::liveNewestFirst();
        } else {
            records = K::liveNewestFirst(filter ? search : QString());
        }
        if constexpr (requires { K::toModels(records); }) {
            page.items = K::toModels(records); // a kind that converts a batch faster than one by one
        } else {
            page.items.reserve(static_cast<qsizetype>(records.size()));
            for (const Entity& e : records) page.items.append(K::toModel(e));
        }
        return page;
    }

    // The ids of the live records a list shows for `search`, newest first, without reading
    // the records: a kind searched in memory takes them from its search keys (a search reads
    // the keys once per store, then every write keeps them); without a search and before the
    // keys are read, the store orders the records' stored bytes. Other kinds read the matching
    // records from the store.
    std::vector<std::uint64_t> listedIds(const QString& search) const
        requires listsInSteps
    {
        const bool filter = !search.trimmed().isEmpty();
        std::vector<std::uint64_t> ids;
        if constexpr (requires(const Entity& e) { K::searchKey(e); }) {
            SearchKeys& keys = searchKeys();
            if (!filter && !keys.current()) return K::liveIdsNewestFirst();
            keys.refresh();
            const QString needle = search.toLower();
            if (!filter) ids.reserve(keys.entries.size());
            for (const auto& entry : keys.entries)
                if (!filter || entry.text.contains(needle)) ids.push_back(entry.id);
        } else {
            for (const Entity& e : K::liveNewestFirst(filter ? search : QString()))
                ids.push_back(static_cast<std::uint64_t>(e.id));
        }
        return ids;
    }

    // The whole model of the record with that uuid (a list row may hold less); none when no
    // record has it.
    std::optional<Model> modelOf(const QString& uuid) const {
        std::optional<Entity> e = K::findByUuid(uuid);
        if (!e) return std::nullopt;
        return K::toModel(*e);
    }

    // The whole model of the live record a reference names (a held bill's line): by uuid when
    // a live record has it, else by server id; none when neither names a live record.
    std::optional<Model> liveModelOf(std::optional<qint64> serverId, const QString& uuid) const
        requires requires(qint64 id) { K::findByServerId(id); }
    {
        std::optional<Entity> e;
        if (!uuid.isEmpty()) e = K::findByUuid(uuid);
        if ((!e || e->deleted) && serverId) e = K::findByServerId(*serverId);
        if (!e || e->deleted) return std::nullopt;
        return K::toModel(*e);
    }

    // The rows of the records ids[from, from + count), in that order (light rows where the
    // kind has them); a record deleted or gone since the ids were taken is left out.
    QList<Model> modelsOf(const std::vector<std::uint64_t>& ids, std::size_t from, std::size_t count) const
        requires listsInSteps
    {
        from = std::min(from, ids.size());
        const std::size_t to = from + std::min(count, ids.size() - from);
        const std::vector<std::uint64_t> slice(ids.begin() + static_cast<std::ptrdiff_t>(from),
                                               ids.begin() + static_cast<std::ptrdiff_t>(to));
        std::vector<Entity> records;
        records.reserve(slice.size());
        for (auto& e : K::getMany(slice))
            if (e && !e->deleted) records.push_back(std::move(*e));
        if constexpr (requires { K::toRows(records); }) {
            return K::toRows(records);
        } else if constexpr (requires { K::toModels(records); }) {
            return K::toModels(records);
        } else {
            QList<Model> models;
            models.reserve(static_cast<qsizetype>(records.size()));
            for (const Entity& e : records) models.append(K::toModel(e));
            return models;
        }
    }

    // Which store is open (ids taken from one store name other records in another).
    std::uint64_t storeGeneration() const
        requires listsInSteps
    {
        return K::storeGeneration();
    }

    // Moves whenever the kind's records may have changed (another store opened, or a write
    // through the store access): a count taken at one mark holds until it moves.
    std::pair<std::uint64_t, std::uint64_t> writeMark() const
        requires listsInSteps
    {
        return {K::storeGeneration(), K::generation};
    }

    // Reads the search keys now unless they are current, so that the first keystroke of a
    // search does not wait for them (a list calls it once it is read whole).
    void prepareSearch() const {
        if constexpr (requires(const Entity& e) { K::searchKey(e); }) searchKeys().refresh();
    }

    // A model whose uuid is stored already updates that record (a form saved twice, a retry
    // after an unclear failure): a uuid names one record.
    void createLocal(const Model& model) {
        if (!model.uuid.isEmpty() && K::findByUuid(model.uuid)) {
            updateLocal(model);
            return;
        }
        Entity e{};
        e.uuid = model.uuid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : model.uuid;
        e.serverId = std::nullopt;
        e.deleted = false;
        K::applyLocal(e, model, true);
        stamp(e);
        K::put(e);
    }

    void updateLocal(const Model& model) {
        std::optional<Entity> e = K::findByUuid(model.uuid);
        if (!e) return;
        K::applyLocal(*e, model, false);
        stamp(*e);
        K::put(*e);
    }

    // True when a record was marked deleted; false when no record has that uuid.
    bool deleteLocal(const QString& uuid) {
        std::optional<Entity> e = K::findByUuid(uuid);
        if (!e) return false;
        e->deleted = true;
        stamp(*e);
        K::put(*e);
        return true;
    }

    int getUnsyncedCount() const { return K::countUnsynced(); }

    std::vector<Entity> searchInMemory(const QString& search) const {
        SearchKeys& keys = searchKeys();
        keys.refresh();
        const QString needle = search.toLower();
        std::vector<std::uint64_t> hits;
        for (const auto& entry : keys.entries)
            if (entry.text.contains(needle)) hits.push_back(entry.id);
        std::vector<Entity> found;
        found.reserve(hits.size());
        for (auto& e : K::getMany(hits))
            if (e && !e->deleted) found.push_back(std::move(*e));
        return found;
    }

    static void stamp(Entity& e) {
        e.updatedAt = nowMillis();
        e.synced = false;
        e.deviceId = currentDeviceId();
    }

private:
    // The search keys of the kind's live records, newest first; one per kind.
    struct SearchKeys {
        struct Entry {
            std::uint64_t id = 0;
            qint64 updatedAt = 0;
            QString text;
        };
        bool built = false;
        std::uint64_t store = 0;      // the store they were read from
        std::uint64_t generation = 0; // the last write they follow
        std::vector<Entry> entries;

        static constexpr bool followsWrites = requires { K::onWritten; };

        // Whether they describe the open store and follow every write made to it.
        bool current() const { return built && store == K::storeGeneration() && generation == K::generation; }

        // The store's order: newest updatedAt first, ties newest id first.
        static bool newestFirst(const Entry& a, const Entry& b) {
            return a.updatedAt != b.updatedAt ? a.updatedAt > b.updatedAt : a.id > b.id;
        }

        // Reads the keys again unless they still describe the open store. A kind on the store
        // access reads only the records' fields, from the stored bytes, on a few threads (a
        // key is made from its record alone), and orders the keys itself; others read their
        // live records whole, in order.
        void refresh() {
            const std::uint64_t openStore = K::storeGeneration();
            if (current()) return;
            std::vector<Entry> fresh;
            if constexpr (requires { K::forEachStoredFields(std::size_t(1), [](std::size_t, const Entity&) {}); }) {
                const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
                std::vector<std::vector<Entry>> parts(threads);
                const std::size_t stored = static_cast<std::size_t>(K::storedCount());
                for (auto& part : parts) part.reserve(stored / threads + 1);
                const auto keep = [&parts](std::size_t part, const Entity& e) {
                    if (!e.deleted) parts[part].push_back({static_cast<std::uint64_t>(e.id), e.updatedAt, K::searchKey(e)});
                };
                if constexpr (requires { typename K::SearchKeyMembers; }) {
                    using Read = AlsoMembers<typename K::SearchKeyMembers, &Entity::deleted, &Entity::updatedAt>;
                    K::template forEachStoredFields<Read>(threads, keep);
                } else {
                    K::forEachStoredFields(threads, keep);
                }
                std::size_t count = 0;
                for (const auto& part : parts) count += part.size();
                fresh.reserve(count);
                for (auto& part : parts) std::move(part.begin(), part.end(), std::back_inserter(fresh));
                std::sort(fresh.begin(), fresh.end(), &SearchKeys::newestFirst);
            } else {
                for (const Entity& e : K::liveNewestFirst())
                    fresh.push_back({static_cast<std::uint64_t>(e.id), e.updatedAt, K::searchKey(e)});
            }
            entries = std::move(fresh);
            store = openStore;
            generation = K::generation;
            built = true;
            if constexpr (followsWrites) K::onWritten = &SearchKeys::written;
        }

        // Records were just stored: their keys move to their places by updatedAt, or go when
        // they were deleted. One pass over the keys, whatever the number of records written.
        static void written(const Entity* records, std::size_t count) {
            SearchKeys& keys = searchKeys();
            // Keys that missed an earlier write, or describe another store, are read again at
            // the next search.
            if (!keys.built || keys.store != K::storeGeneration() || keys.generation + 1 != K::generation) {
                keys.built = false;
                return;
            }
            std::unordered_set<std::uint64_t> ids;
            std::vector<Entry> added;
            for (std::size_t i = 0; i < count; ++i) {
                const Entity& e = records[i];
                ids.insert(static_cast<std::uint64_t>(e.id));
                if (!e.deleted) added.push_back(Entry{static_cast<std::uint64_t>(e.id), e.updatedAt, K::searchKey(e)});
            }
            std::vector<Entry>& entries = keys.entries;
            entries.erase(std::remove_if(entries.begin(), entries.end(),
                                         [&ids](const Entry& entry) { return ids.contains(entry.id); }),
                          entries.end());
            std::stable_sort(added.begin(), added.end(), newestFirst);
            if (added.size() <= 8) {
                for (Entry& entry : added)
                    entries.insert(std::upper_bound(entries.begin(), entries.end(), entry, newestFirst), std::move(entry));
            } else {
                std::vector<Entry> merged;
                merged.reserve(entries.size() + added.size());
                std::merge(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()),
                           std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
                           std::back_inserter(merged), newestFirst);
                entries = std::move(merged);
            }
            keys.generation = K::generation;
        }
    };

    static SearchKeys& searchKeys() {
        static SearchKeys keys;
        return keys;
    }
};

} // namespace data
