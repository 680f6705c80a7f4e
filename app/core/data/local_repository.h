#pragma once
// The local store access every synchronised kind repeats: the live records newest first with
// an optional search, create, update and soft delete (each write stamps updatedAt, never
// older than the copy it changes, clears synced and records the device), and the count of
// unsynced records. It never talks to the server.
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
// void toRows(const std::vector<Entity>&, QList<Model>& into, RowMemo&): the light rows a list
// shows (what its cards show, without a document's lines), appended to `into`, with the
// kind's RowMemo (what one step of a list's read keeps for the next); the whole record then
// read by modelOf(uuid).
// A kind with a search key is searched in memory: the keys of the live records are kept,
// newest first, by the repository (each repository its own, made at its first search). Every
// write through the kind's store access updates the keys of the records it wrote when its
// transaction commits (the keys follow the kind's committed writes in the open store,
// BoxAccess::follow; a write that fails or is rolled back leaves them as they were): a write
// of n records makes n keys and moves them into place in one pass, instead of reading every
// record again. The keys are read again from the store only when another store was opened
// (storeGeneration) or a write went past them (a kind whose store access does not report its
// writes: after every write). A search then reads only the records it finds. The keys are
// read on the program's read pool (BoxAccess::forEachStoredFields): searchKey is made from the
// record alone, touching nothing shared, since it runs on several threads at once.
#include "core/data/device_stamp.h"
#include "core/data/key_members.h"
#include "core/data/kind_writes.h"
#include "core/data/local_page.h"
#include "core/data/read_in_parts.h"

#include <QUuid>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <variant>
#include <vector>
#include <qcoro/qcorotask.h>

namespace data {

template <class K>
class LocalRepository {
public:
    using Model = typename K::Model;
    using Entity = typename K::Entity;
    using Page = LocalPage<Model>;

    LocalRepository() = default;
    virtual ~LocalRepository() = default;
    // Its search keys are its own: a copy would share them.
    LocalRepository(const LocalRepository&) = delete;
    LocalRepository& operator=(const LocalRepository&) = delete;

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
            if (!filter) {
                ids.reserve(keys.entries.size());
                for (const auto& entry : keys.entries) ids.push_back(entry.id);
            } else {
                for (const std::uint32_t at : keys.hits(search.toLower())) ids.push_back(keys.entries[at].id);
            }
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

    // What a kind's light rows keep from one step of a list's read to the next (the linked
    // records already read); nothing for other kinds.
    using RowMemo = decltype([] {
        if constexpr (requires { typename K::RowMemo; }) return typename K::RowMemo{};
        else return std::monostate{};
    }());

    // Appends the rows of the records ids[from, from + count) to `into`, in that order (light
    // rows where the kind has them, made in place); a record deleted or gone since the ids
    // were taken is left out. One `memo` serves every step of one list's read.
    void appendRows(QList<Model>& into, const std::vector<std::uint64_t>& ids, std::size_t from, std::size_t count,
                    RowMemo& memo) const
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
        // Room for them, growing by half at least, so that appending step by step stays linear.
        const qsizetype needed = into.size() + static_cast<qsizetype>(records.size());
        if (into.capacity() < needed) into.reserve(std::max(needed, into.size() + into.size() / 2));
        if constexpr (requires { K::toRows(records, into, memo); }) {
            K::toRows(records, into, memo);
        } else if constexpr (requires { K::toModels(records); }) {
            into.append(K::toModels(records));
        } else {
            for (const Entity& e : records) into.append(K::toModel(e));
        }
    }

    // The rows of the records ids[from, from + count), as appendRows makes them.
    QList<Model> modelsOf(const std::vector<std::uint64_t>& ids, std::size_t from, std::size_t count) const
        requires listsInSteps
    {
        QList<Model> rows;
        RowMemo memo;
        appendRows(rows, ids, from, count, memo);
        return rows;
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
        return {K::storeGeneration(), K::generation()};
    }

    // Reads the search keys now unless they are current, so that the first keystroke of a
    // search does not wait for them (a list calls it once it is read whole).
    void prepareSearch() const {
        if constexpr (requires(const Entity& e) { K::searchKey(e); }) searchKeys().refresh();
    }

    // The ids of the live records whose search key `keep(id, key)` takes, newest first, read
    // from the search keys (read now unless they are current): for a kind whose keys tell its
    // fields apart, a search of some of them (a product's name in one language).
    // A kind whose key also holds a link (searchLink: a document's party) gives it as a third
    // argument, `keep(id, key, link)`: the linked record's id, 0 for none.
    template <class Keep>
    std::vector<std::uint64_t> idsWhereKey(Keep&& keep) const
        requires requires(const Entity& e) { K::searchKey(e); }
    {
        SearchKeys& keys = searchKeys();
        keys.refresh();
        std::vector<std::uint64_t> ids;
        for (const auto& entry : keys.entries) {
            bool kept;
            if constexpr (std::is_invocable_v<Keep&, std::uint64_t, QStringView, std::uint64_t>)
                kept = keep(entry.id, QStringView(entry.text), entry.link);
            else
                kept = keep(entry.id, QStringView(entry.text));
            if (kept) ids.push_back(entry.id);
        }
        return ids;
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
        stamp(e, 0);
        K::put(e);
    }

    void updateLocal(const Model& model) {
        std::optional<Entity> e = K::findByUuid(model.uuid);
        if (!e) return;
        const qint64 stored = e->updatedAt;
        K::applyLocal(*e, model, false);
        stamp(*e, stored);
        K::put(*e);
    }

    // True when a record was marked deleted; false when no record has that uuid.
    bool deleteLocal(const QString& uuid) {
        std::optional<Entity> e = K::findByUuid(uuid);
        if (!e) return false;
        e->deleted = true;
        stamp(*e, e->updatedAt);
        K::put(*e);
        return true;
    }

    int getUnsyncedCount() const { return K::countUnsynced(); }

    std::vector<Entity> searchInMemory(const QString& search) const {
        SearchKeys& keys = searchKeys();
        keys.refresh();
        std::vector<std::uint64_t> hits;
        for (const std::uint32_t at : keys.hits(search.toLower())) hits.push_back(keys.entries[at].id);
        std::vector<Entity> found;
        found.reserve(hits.size());
        for (auto& e : K::getMany(hits))
            if (e && !e->deleted) found.push_back(std::move(*e));
        return found;
    }

    // A write is stamped now, but never older than the copy it changes (`stored`, its
    // updatedAt): on a clock that runs behind, one millisecond after it. Else the edit of a
    // copy another computer wrote would lose to that copy wherever the two meet.
    static void stamp(Entity& e, qint64 stored) {
        e.updatedAt = std::max<qint64>(nowMillis(), stored + 1);
        e.synced = false;
        e.deviceId = currentDeviceId();
    }

private:
    static constexpr bool keysFollowWrites =
        requires(const std::shared_ptr<WriteFollower<Entity>>& follower) { K::follow(follower); };
    // What the search keys derive from when the kind's store access reports no writes.
    struct NoWrites {};
    using Followed = std::conditional_t<keysFollowWrites, WriteFollower<Entity>, NoWrites>;

    // The search keys of the kind's live records in the open store, newest first.
    struct SearchKeys final : Followed, std::enable_shared_from_this<SearchKeys> {
        struct Entry {
            std::uint64_t id = 0;
            qint64 updatedAt = 0;
            QString text;
            std::uint64_t link = 0; // the kind's searchLink, where it has one
        };
        static Entry entryOf(const Entity& e) {
            Entry entry{static_cast<std::uint64_t>(e.id), e.updatedAt, K::searchKey(e)};
            if constexpr (requires { K::searchLink(e); }) entry.link = K::searchLink(e);
            return entry;
        }
        bool built = false;
        std::uint64_t store = 0;      // the store they were read from
        std::uint64_t generation = 0; // the last write they follow
        std::uint64_t following = 0;  // the store whose writes they follow (0: none)
        std::vector<Entry> entries;
        // The last search's hits (places in entries), for the keys as they were then: text
        // typed on looks only among them.
        std::uint64_t changes = 0; // moves whenever entries change
        struct LastSearch {
            QString needle;
            std::uint64_t changes = 0;
            std::vector<std::uint32_t> hits;
        };
        std::optional<LastSearch> last;

        // The places of the keys that contain `needle` (lower case), in order. A needle that
        // holds the last one (a character typed on) is looked for among the last hits alone,
        // while no write changed the keys since.
        const std::vector<std::uint32_t>& hits(const QString& needle) {
            const bool narrowing = last && last->changes == changes && needle.contains(last->needle);
            std::vector<std::uint32_t> found;
            const auto keep = [&](std::uint32_t at) {
                if (entries[at].text.contains(needle)) found.push_back(at);
            };
            if (narrowing) {
                for (const std::uint32_t at : last->hits) keep(at);
            } else {
                for (std::uint32_t at = 0; at < entries.size(); ++at) keep(at);
            }
            last = LastSearch{needle, changes, std::move(found)};
            return last->hits;
        }

        // Whether they describe the open store and follow every write made to it.
        bool current() const { return built && store == K::storeGeneration() && generation == K::generation(); }

        // The store's order: newest updatedAt first, ties newest id first.
        static bool newestFirst(const Entry& a, const Entry& b) {
            return a.updatedAt != b.updatedAt ? a.updatedAt > b.updatedAt : a.id > b.id;
        }

        // Reads the keys again unless they still describe the open store. A kind on the store
        // access reads only the records' fields, from the stored bytes, in parts on the read
        // pool (a key is made from its record alone), and orders the keys itself; others read
        // their live records whole, in order.
        void refresh() {
            const std::uint64_t openStore = K::storeGeneration();
            if (current()) return;
            std::vector<Entry> fresh;
            if constexpr (requires { K::forEachStoredFields(std::size_t(1), [](std::size_t, const Entity&) {}); }) {
                const std::size_t most = readers();
                std::vector<std::vector<Entry>> parts(most);
                const std::size_t stored = static_cast<std::size_t>(K::storedCount());
                for (auto& part : parts) part.reserve(stored / most + 1);
                // Each part writes its own list only.
                const auto keep = [&parts](std::size_t part, const Entity& e) {
                    if (!e.deleted) parts[part].push_back(entryOf(e));
                };
                if constexpr (requires { typename K::SearchKeyMembers; }) {
                    using Read = AlsoMembers<typename K::SearchKeyMembers, &Entity::deleted, &Entity::updatedAt>;
                    K::template forEachStoredFields<Read>(most, keep);
                } else {
                    K::forEachStoredFields(most, keep);
                }
                std::size_t count = 0;
                for (const auto& part : parts) count += part.size();
                fresh.reserve(count);
                for (auto& part : parts) std::move(part.begin(), part.end(), std::back_inserter(fresh));
                std::sort(fresh.begin(), fresh.end(), &SearchKeys::newestFirst);
            } else {
                for (const Entity& e : K::liveNewestFirst())
                    fresh.push_back(entryOf(e));
            }
            entries = std::move(fresh);
            ++changes;
            store = openStore;
            generation = K::generation();
            built = true;
            if constexpr (keysFollowWrites) {
                if (following != openStore) {
                    K::follow(this->shared_from_this());
                    following = openStore;
                }
            }
        }

        // Records were just stored in an open transaction: their keys are made now, and move to
        // their places by updatedAt (or go, for records deleted) when it commits. One pass over
        // the keys, whatever the number of records written.
        std::function<void()> written(const Entity* records, std::size_t count) {
            // Keys not read, or read from another store, are read again at the next search:
            // nothing to make.
            if (!built || store != K::storeGeneration()) return {};
            std::unordered_set<std::uint64_t> ids;
            std::vector<Entry> added;
            for (std::size_t i = 0; i < count; ++i) {
                const Entity& e = records[i];
                ids.insert(static_cast<std::uint64_t>(e.id));
                if (!e.deleted) added.push_back(entryOf(e));
            }
            std::stable_sort(added.begin(), added.end(), newestFirst);
            return [this, ids = std::move(ids), added = std::move(added)]() mutable { committed(ids, added); };
        }
        void committed(const std::unordered_set<std::uint64_t>& ids, std::vector<Entry>& added) {
            // Keys that missed an earlier write, or describe another store, are read again at
            // the next search.
            if (!built || store != K::storeGeneration() || generation + 1 != K::generation()) {
                built = false;
                return;
            }
            entries.erase(std::remove_if(entries.begin(), entries.end(),
                                         [&ids](const Entry& entry) { return ids.contains(entry.id); }),
                          entries.end());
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
            generation = K::generation();
            ++changes;
        }
    };

    // This repository's search keys, made at the first search.
    SearchKeys& searchKeys() const {
        if (!_keys) _keys = std::make_shared<SearchKeys>();
        return *_keys;
    }
    mutable std::shared_ptr<SearchKeys> _keys;
};

} // namespace data
