#pragma once

// The store operations the generic repository and synchronisation need of one synchronised
// entity, over its box in the process-wide store (reached at each use, never kept).
// H is the entity's query-property holder (ProductEntity_ and the like) with uuid, serverId,
// synced, deleted and updatedAt.
#include "core/objectbox/object_box_store.h"
#include "core/data/key_members.h"
#include "core/data/kind_writes.h"
#include "core/data/read_in_parts.h"
#include "core/objectbox/record_binding.h"

#include <QString>
#include <algorithm>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace data {

template <class E, class H>
struct BoxAccess {
    static objectstore::Box<E> box() { return ObjectBoxStore::store().template box<E>(); }

    // Records not yet synchronised, deleted ones included, in store order.
    static std::vector<E> unsynced() { return box().query(H::synced.equals(false)).build().find(); }
    static int countUnsynced() { return static_cast<int>(box().query(H::synced.equals(false)).build().count()); }
    static std::optional<E> get(qint64 id) { return box().get(static_cast<std::uint64_t>(id)); }
    static std::optional<E> findByUuid(const QString& uuid) {
        return box().query(H::uuid.equals(uuid)).build().findFirst();
    }
    static std::optional<E> findByServerId(qint64 serverId) {
        return box().query(H::serverId.equals(serverId)).build().findFirst();
    }
    static void put(E& e) {
        written(&e, 1, [&e] { box().put(e); });
    }
    // Runs `work` in one write transaction: every put it makes, of any kind, joins it (a pull's
    // part and the nested records it adopts are one commit, not one each). `work` may run again
    // when the store grows its map.
    template <class Work> static void inOneWrite(Work&& work) {
        refuseWriteWhileReadingParts();
        ObjectBoxStore::store().write([&work](objectstore::detail::WriteContext&) { work(); });
    }
    // Stores every record in one transaction: all or none.
    static void putMany(std::vector<E>& records) {
        if (records.empty()) return;
        written(records.data(), records.size(), [&records] { box().putMany(records); });
    }
    // Visits every stored record, deleted ones included, in id order, as its stored bytes: for
    // derived data that needs a field or two of every record (a numbering index) without
    // reading whole records.
    template <class Visit> static void forEachStored(Visit&& visit) {
        objectstore::Store& store = ObjectBoxStore::store();
        const std::uint32_t entity = store.model().template binding<E>().entityId;
        objectstore::detail::ReadContext rc(store);
        rc.forEach(entity, [&](std::uint64_t id, objectstore::detail::Bytes bytes) {
            visit(id, objectstore::RecordView(bytes.data(), bytes.size()));
            return true;
        });
    }
    // Visits every stored record, deleted ones included, read into a record that is reused from
    // one to the next: its stored fields are read from the bytes (links hold their target ids,
    // lists stay unread). For derived data made from a record's own fields (the in-memory search
    // keys): building, attaching and dropping a record per stored one costs many times more than
    // reading its fields. The records are shared out in id order among at most `parts` parts
    // (partsFor: one per 5,000 records, at most readers()), read together by the calling thread
    // and the program's read pool (readInParts), each with a record of its own. A failure on any
    // part is thrown once every part has ended. With `Only` (KeyMembers), only the fields it
    // lists are read: the others keep what the reused record held.
    //
    // What the parts rely on (see read_in_parts.h):
    // - the stored bytes are spans into the read transaction this function holds until every
    //   part has ended; the record handed to `visit` is valid for that call only, its fields
    //   copies;
    // - no write while the parts run: this thread waits for them, and a store access refuses a
    //   write on a thread reading a part;
    // - visit(part, record) runs on the part's thread: it is made from the record alone (a pure
    //   key function, no store, no shared cache) and touches only what belongs to that part.
    template <class Only = AllFields, class Visit> static void forEachStoredFields(std::size_t parts, Visit&& visit) {
        objectstore::Store& store = ObjectBoxStore::store();
        const std::uint32_t entity = store.model().template binding<E>().entityId;
        objectstore::detail::ReadContext rc(store);
        // The stored bytes stay valid while the read lasts.
        std::vector<std::pair<std::uint64_t, objectstore::detail::Bytes>> stored;
        stored.reserve(static_cast<std::size_t>(rc.count(entity)));
        rc.forEach(entity, [&stored](std::uint64_t id, objectstore::detail::Bytes bytes) {
            stored.emplace_back(id, bytes);
            return true;
        });
        parts = std::clamp<std::size_t>(partsFor(stored.size()), 1, std::max<std::size_t>(parts, 1));
        readInParts(parts, [&](std::size_t part) {
            E record{};
            const std::size_t from = stored.size() * part / parts, to = stored.size() * (part + 1) / parts;
            for (std::size_t i = from; i < to; ++i) {
                const objectstore::RecordView view(stored[i].second.data(), stored[i].second.size());
                readFieldsInto<Only>(view, record, std::make_index_sequence<std::tuple_size_v<decltype(recordcodec::fieldsOf<E>())>>{});
                record.id = static_cast<decltype(record.id)>(stored[i].first);
                visit(part, static_cast<const E&>(record));
            }
        });
    }
    static std::vector<std::optional<E>> getMany(const std::vector<std::uint64_t>& ids) { return box().getMany(ids); }
    static std::uint64_t storedCount() { return box().count(); }
    // Which store is open: moves at every open and close of the store, so that a cache built
    // from one store is never used with another.
    static std::uint64_t storeGeneration() { return ObjectBoxStore::openGeneration(); }

    // Counts the committed writes made through this access to the open store (none when no
    // store is open); caches of derived data compare it together with storeGeneration().
    static std::uint64_t generation() {
        return ObjectBoxStore::isOpen() ? ObjectBoxStore::beside<KindWrites<E>>().generation() : 0;
    }
    // `follower` is told of the records stored through put or putMany (with their ids) in the
    // open store from now on, while it lives, so that derived data (the in-memory search keys,
    // a numbering index) follows every committed write at the cost of that write (see
    // WriteFollower). Another store's writes it is not told of: it follows again once it has
    // read that store.
    static void follow(const std::shared_ptr<WriteFollower<E>>& follower) {
        ObjectBoxStore::beside<KindWrites<E>>().follow(follower);
    }
    // Records not deleted, newest updatedAt first; records written within the same millisecond
    // come newest id first, so that the order does not depend on the clock's resolution.
    static std::vector<E> liveNewestFirst() { return newestFirst(box().query(H::deleted.equals(false))); }
    // Records not deleted that also meet `condition`, in the same order: a search that runs
    // inside the store query.
    static std::vector<E> liveNewestFirst(const objectstore::Condition<E>& condition) {
        return newestFirst(box().query(H::deleted.equals(false) && condition));
    }

    // The ids of the records not deleted, in the same order, without reading the records
    // whole: the store orders their stored bytes.
    static std::vector<std::uint64_t> liveIdsNewestFirst() {
        return newestFirstQuery(box().query(H::deleted.equals(false))).findIds();
    }
    // The same for the records that also meet `condition` (a filter the store query makes).
    static std::vector<std::uint64_t> liveIdsNewestFirst(const objectstore::Condition<E>& condition) {
        return newestFirstQuery(box().query(H::deleted.equals(false) && condition)).findIds();
    }

protected:
    // Runs `write`, which stores records[0, count) (giving new ones their ids), in a write
    // transaction (the one open on this thread, else one of its own), and counts the write and
    // tells the kind's followers when that transaction commits: every write of the kind's
    // records comes here. A transaction that fails or is rolled back (a full disk, an exception
    // inside inOneWrite) leaves the count and what follows it as they were. `write` may run
    // again when the store grows its map.
    template <class Write> static void written(const E* records, std::size_t count, Write&& write) {
        refuseWriteWhileReadingParts();
        ObjectBoxStore::store().write([&](objectstore::detail::WriteContext& transaction) {
            write();
            transaction.onCommit(ObjectBoxStore::beside<KindWrites<E>>().written(records, count));
        });
    }

private:
    template <class Only, std::size_t... I>
    static void readFieldsInto(const objectstore::RecordView& view, E& record, std::index_sequence<I...>) {
        constexpr auto fields = recordcodec::fieldsOf<E>();
        using Fields = std::decay_t<decltype(fields)>;
        const auto read = [&]<std::size_t F>(std::integral_constant<std::size_t, F>) {
            constexpr auto member = std::tuple_element_t<F, Fields>::member;
            if constexpr (Only::template wants<member>())
                recordcodec::readField(view, std::get<F>(fields).propertyId, record.*member);
        };
        (read(std::integral_constant<std::size_t, I>{}), ...);
    }

    // Every entity stores its id under property 1: ties of updatedAt go newest id first, so
    // that the order does not depend on the clock's resolution.
    static constexpr objectstore::Property<E, std::int64_t> recordId{1};

    // The store orders the stored bytes; the records are read once, already in order (a
    // record is copied whenever it is moved, so reversing a read list costs three copies a
    // swap).
    template <class Builder> static auto newestFirstQuery(Builder&& builder) {
        return builder.order(H::updatedAt, objectstore::Order::Descending)
            .order(recordId, objectstore::Order::Descending)
            .build();
    }
    template <class Builder> static std::vector<E> newestFirst(Builder&& builder) {
        return newestFirstQuery(std::forward<Builder>(builder)).find();
    }
};

} // namespace data
