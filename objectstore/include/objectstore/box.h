#pragma once
// Box<T>: the records of one bound record type.
#include "objectstore/links.h"
#include "objectstore/query.h"
#include "objectstore/store.h"

#include <optional>
#include <vector>

namespace objectstore {

namespace detail {

// Puts obj inside ctx: pending to-one targets first, then the record (a new one gets the next
// id), then the changes of its to-many lists. Returns the record's id.
// The write may go on after this put returns (a put inside a longer write) and obj may be gone
// when it commits or is undone: what the commit or the undo changes in obj is guarded by the
// lifetimes of its links and lists, and skipped once they are gone.
// holder: the lifetime of what owns obj (the list holding it), which guards the undo of a
// record that has no links or lists of its own.
template <class T> uint64_t putObject(WriteContext& ctx, T& obj, const Binding<T>& b,
                                      const std::weak_ptr<void>* holder = nullptr)
{
    const std::vector<ToOneBase*> links = b.toOnes ? b.toOnes(obj) : std::vector<ToOneBase*>{};
    const std::vector<ToManyBase*> lists = b.toManys ? b.toManys(obj) : std::vector<ToManyBase*>{};
    for (ToOneBase* link : links)
        if (link->hasPendingTarget()) link->putPendingTarget(ctx);

    uint64_t id = b.getId(obj);
    const bool isNew = id == 0;
    if (isNew) {
        id = ctx.reserveId(b.entityId);
        b.setId(obj, id);
        if (!links.empty()) ctx.resetIdOnRollback(obj, b, links.front()->lifetime());
        else if (!lists.empty()) ctx.resetIdOnRollback(obj, b, lists.front()->lifetime());
        else if (holder) ctx.resetIdOnRollback(obj, b, *holder);
        else ctx.resetIdOnRollback(obj, b);
    }
    auto& fbb = ctx.builder();
    fbb.Clear();
    b.write(obj, fbb);
    ctx.putRecord(b.entityId, id, isNew, Bytes(fbb.GetBufferPointer(), fbb.GetSize()));

    for (ToManyBase* list : lists) list->applyChanges(ctx, id);
    if (!links.empty() || !lists.empty()) {
        const StoreRef ref = ctx.store().ref();
        for (ToOneBase* link : links)
            ctx.onCommit([link, alive = link->lifetime(), ref] {
                if (!alive.expired()) link->attach(ref);
            });
        for (ToManyBase* list : lists)
            ctx.onCommit([list, alive = list->lifetime(), ref, id] {
                if (!alive.expired()) list->attach(ref, id);
            });
    }
    return id;
}

template <class T> uint64_t putObject(WriteContext& ctx, T& obj)
{
    return putObject(ctx, obj, ctx.store().model().template binding<T>());
}

// Builds a record from stored bytes (the reader checks them, see Binding::read) and attaches
// its links and lists to the store.
template <class T> T readObject(Store& store, const Binding<T>& b, uint64_t id, Bytes bytes)
{
    auto read = [&]() -> T {
        try {
            return b.read(store, bytes.data(), bytes.size());
        } catch (const StoreException& e) {
            if (e.code() != StoreError::DamagedRecord) throw;
            throw StoreException(StoreError::DamagedRecord,
                std::string(e.what()) + " (" + store.model().entity(b.entityId)->name + " " + std::to_string(id) + ")");
        }
    };
    T obj = read();
    if (b.toOnes || b.toManys) {
        StoreRef ref = store.ref();
        if (b.toOnes) for (ToOneBase* link : b.toOnes(obj)) link->attach(ref);
        if (b.toManys) for (ToManyBase* list : b.toManys(obj)) list->attach(ref, id);
    }
    return obj;
}

} // namespace detail

// A box is a light handle: take it from the store where it is used; it is valid while its
// Store object lives (operations on a closed store throw StoreException(Closed)).
template <class T> class Box {
public:
    explicit Box(Store& store) : _store(&store), _binding(&store.model().template binding<T>()) { (void)store.core(); }

    // Inserts (id 0: the record gets the next id) or replaces the record, in one transaction.
    // Inside a longer write (Store::write) the record may be gone before that write ends; only
    // a new record without links or lists must outlive it when it may be abandoned, since its
    // id is then set back to 0.
    uint64_t put(T& obj)
    {
        uint64_t id = 0;
        _store->write([&](detail::WriteContext& ctx) { id = detail::putObject(ctx, obj, *_binding); });
        return id;
    }
    // Puts every record in one transaction; all or none are stored.
    void putMany(std::vector<T>& objs)
    {
        _store->write([&](detail::WriteContext& ctx) {
            for (T& o : objs) detail::putObject(ctx, o, *_binding);
        });
    }
    std::optional<T> get(uint64_t id) const
    {
        detail::ReadContext rc(*_store);
        auto bytes = rc.record(_binding->entityId, id);
        if (!bytes) return std::nullopt;
        return detail::readObject(*_store, *_binding, id, *bytes);
    }
    // One entry per id, none where no record has that id.
    std::vector<std::optional<T>> getMany(const std::vector<uint64_t>& ids) const
    {
        detail::ReadContext rc(*_store);
        std::vector<std::optional<T>> out;
        out.reserve(ids.size());
        for (uint64_t id : ids) {
            auto bytes = rc.record(_binding->entityId, id);
            if (bytes) out.emplace_back(detail::readObject(*_store, *_binding, id, *bytes));
            else out.emplace_back(std::nullopt);
        }
        return out;
    }
    std::vector<T> getAll() const
    {
        detail::ReadContext rc(*_store);
        std::vector<T> out;
        rc.forEach(_binding->entityId, [&](uint64_t id, detail::Bytes bytes) {
            out.push_back(detail::readObject(*_store, *_binding, id, bytes));
            return true;
        });
        return out;
    }
    bool contains(uint64_t id) const
    {
        detail::ReadContext rc(*_store);
        return rc.record(_binding->entityId, id).has_value();
    }
    uint64_t count() const
    {
        detail::ReadContext rc(*_store);
        return rc.count(_binding->entityId);
    }
    // Removes one record (and its relation links); false when there was none.
    bool remove(uint64_t id);
    // Removes every record of the type; the ids given so far are not given again.
    uint64_t removeAll();

    QueryBuilder<T> query() const { return QueryBuilder<T>(_store->ref(), {_binding->entityId, nullptr, {}}); }
    QueryBuilder<T> query(const Condition<T>& condition) const
    { return QueryBuilder<T>(_store->ref(), {_binding->entityId, condition.node(), {}}); }

private:
    Store* _store;
    const Binding<T>* _binding;
};

namespace detail {
bool removeRecord(WriteContext& ctx, uint32_t entityId, uint64_t id);
uint64_t removeAllRecords(WriteContext& ctx, uint32_t entityId);
} // namespace detail

template <class T> bool Box<T>::remove(uint64_t id)
{
    bool removed = false;
    _store->write([&](detail::WriteContext& ctx) { removed = detail::removeRecord(ctx, _binding->entityId, id); });
    return removed;
}

template <class T> uint64_t Box<T>::removeAll()
{
    uint64_t n = 0;
    _store->write([&](detail::WriteContext& ctx) { n = detail::removeAllRecords(ctx, _binding->entityId); });
    return n;
}

template <class T> Box<T> Store::box() { return Box<T>(*this); }

// ---- queries ----

template <class T> Query<T> QueryBuilder<T>::build() const
{
    detail::checkQuery(_store.get(), _spec);
    return Query<T>(_store, _spec);
}

template <class T> std::vector<T> Query<T>::find() const
{
    Store& store = _store.get();
    const auto& b = store.model().template binding<T>();
    detail::ReadContext rc(store);
    std::vector<T> out;
    auto rows = rc.query(_spec);
    out.reserve(rows.size());
    for (auto& [id, bytes] : rows) out.push_back(detail::readObject(store, b, id, bytes));
    return out;
}

template <class T> std::optional<T> Query<T>::findFirst() const
{
    Store& store = _store.get();
    const auto& b = store.model().template binding<T>();
    detail::ReadContext rc(store);
    auto rows = rc.query(_spec, 1);
    if (rows.empty()) return std::nullopt;
    return detail::readObject(store, b, rows.front().first, rows.front().second);
}

template <class T> uint64_t Query<T>::count() const
{
    detail::ReadContext rc(_store.get());
    return rc.queryCount(_spec);
}

template <class T> std::vector<uint64_t> Query<T>::findIds() const
{
    detail::ReadContext rc(_store.get());
    std::vector<uint64_t> ids;
    for (auto& row : rc.query(_spec)) ids.push_back(row.first);
    return ids;
}

// ---- links ----

template <class Target> std::optional<Target> ToOne<Target>::target() const
{
    if (_pending) return *_pending;
    if (_targetId == 0) return std::nullopt;
    if (_store.isNull())
        throw StoreException(StoreError::Closed, "The link is not attached to a store");
    return _store.get().template box<Target>().get(_targetId);
}

template <class Target> void ToOne<Target>::setTarget(const Target& target)
{
    Store* s = _store.tryGet();
    uint64_t id = 0;
    if (s) id = s->model().template binding<Target>().getId(target);
    else {
        // Not attached yet: keep the target by value; its id is read at put.
        _pending = std::make_shared<Target>(target);
        _targetId = 0;
        return;
    }
    _pending.reset();
    if (id != 0) _targetId = id;
    else { _pending = std::make_shared<Target>(target); _targetId = 0; }
}

template <class Target> void ToOne<Target>::putPendingTarget(detail::WriteContext& ctx)
{
    auto pending = _pending;
    const auto& b = ctx.store().model().template binding<Target>();
    uint64_t id = b.getId(*pending);
    if (id == 0) id = detail::putObject(ctx, *pending);
    const uint64_t before = _targetId;
    _targetId = id;
    ctx.onRollback([this, alive = lifetime(), before, pending] {
        if (alive.expired()) return;
        _targetId = before;
        _pending = pending;
    });
    ctx.onCommit([this, alive = lifetime(), pending] {
        if (!alive.expired() && _pending == pending) _pending.reset();
    });
}

template <class Target>
ToMany<Target> ToMany<Target>::backlink(uint32_t sourcePropertyId, ParentLink parentLink)
{
    ToMany m;
    m._kind = Kind::Backlink;
    m._kindId = sourcePropertyId;
    m._parentLink = std::move(parentLink);
    return m;
}

template <class Target> ToMany<Target> ToMany<Target>::relation(uint32_t relationId)
{
    ToMany m;
    m._kind = Kind::Relation;
    m._kindId = relationId;
    return m;
}

template <class Target> void ToMany<Target>::ensureLoaded() const
{
    if (_loaded) return;
    if (_kind == Kind::None) {   // a list never told what it lists holds only what was added
        _loaded = true;
        return;
    }
    Store& store = _store.get();
    const auto& b = store.model().template binding<Target>();
    detail::ReadContext rc(store);
    std::vector<uint64_t> ids = _kind == Kind::Backlink
        ? rc.backlinkSources(b.entityId, _kindId, _ownerId)
        : rc.relationTargets(_kindId, _ownerId);
    std::vector<Target> loaded;
    loaded.reserve(ids.size());
    _storedIds.clear();
    for (uint64_t id : ids) {
        auto bytes = rc.record(b.entityId, id);
        if (!bytes) continue;
        loaded.push_back(detail::readObject(store, b, id, *bytes));
        _storedIds.insert(id);
    }
    // Items added before the first load stay after the stored ones.
    for (auto& item : _items) loaded.push_back(std::move(item));
    _items = std::move(loaded);
    _loaded = true;
}

template <class Target> void ToMany<Target>::removeAt(size_t index)
{
    ensureLoaded();
    if (index >= _items.size()) throw std::out_of_range("ToMany::removeAt: index out of range");
    _removed.push_back(std::move(_items[index]));
    _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(index));
}

template <class Target> void ToMany<Target>::clear()
{
    ensureLoaded();
    for (auto& item : _items) _removed.push_back(std::move(item));
    _items.clear();
}

template <class Target> bool ToMany<Target>::hasChanges() const
{
    if (!_removed.empty()) return true;
    if (!_loaded) return false;
    return _items.size() != _storedIds.size();
}

template <class Target> void ToMany<Target>::applyChanges(detail::WriteContext& ctx, uint64_t ownerId)
{
    if (_kind == Kind::None) return;
    if (!_loaded && _removed.empty()) return;   // never touched since read
    const auto& b = ctx.store().model().template binding<Target>();
    const std::weak_ptr<void> holder = lifetime();   // items are gone with the list
    for (Target& item : _items) {
        const uint64_t id = b.getId(item);
        if (id != 0 && _storedIds.count(id) && _ownerId == ownerId) continue;   // already linked
        if (_kind == Kind::Backlink) {
            ToOneBase& parent = _parentLink(item);
            const uint64_t before = parent.targetId();
            parent.setTargetId(ownerId);
            ctx.onRollback([&parent, alive = parent.lifetime(), before] {
                if (!alive.expired()) parent.setTargetId(before);
            });
            detail::putObject(ctx, item, b, &holder);
        } else {
            const uint64_t targetId = id != 0 ? id : detail::putObject(ctx, item, b, &holder);
            ctx.link(_kindId, ownerId, targetId);
        }
    }
    for (Target& item : _removed) {
        const uint64_t id = b.getId(item);
        if (id == 0 || !_storedIds.count(id)) continue;   // never stored or never linked
        if (_kind == Kind::Backlink) {
            ToOneBase& parent = _parentLink(item);
            if (parent.targetId() != ownerId) continue;
            parent.setTargetId(0);
            ctx.onRollback([&parent, alive = parent.lifetime(), ownerId] {
                if (!alive.expired()) parent.setTargetId(ownerId);
            });
            detail::putObject(ctx, item);
        } else {
            ctx.unlink(_kindId, ownerId, id);
        }
    }
    // What the list holds in the store once this write commits, taken now: the list may be gone
    // by then, or changed again.
    std::unordered_set<uint64_t> linked;
    for (const Target& item : _items) linked.insert(b.getId(item));
    ctx.onCommit([this, alive = lifetime(), linked = std::move(linked), removed = _removed.size()]() mutable {
        if (alive.expired()) return;
        _removed.erase(_removed.begin(), _removed.begin() + static_cast<std::ptrdiff_t>(std::min(removed, _removed.size())));
        _storedIds = std::move(linked);
    });
}

template <class Target> void ToMany<Target>::attach(const StoreRef& store, uint64_t ownerId)
{
    const bool sameOwner = _ownerId == ownerId && !_store.isNull();
    _store = store;
    _ownerId = ownerId;
    if (!sameOwner && _items.empty() && _removed.empty()) _loaded = false;   // load at first use
}

} // namespace objectstore
