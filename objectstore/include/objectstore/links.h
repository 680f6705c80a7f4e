#pragma once
// To-one links and to-many lists of records. Both refer to their store through a StoreRef,
// so a record read before the store was closed and reopened still resolves its links.
#include "objectstore/store.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace objectstore {

namespace detail {
// Tells the steps a write runs at its commit or its undo whether the link or list they update
// still exists: a record put inside a longer write may be gone before that write ends. Each
// object has its own token (a copy or a move gets a new one); it is made at the first watch.
class LifeToken {
public:
    LifeToken() = default;
    LifeToken(const LifeToken&) noexcept {}
    LifeToken& operator=(const LifeToken&) noexcept { return *this; }
    std::weak_ptr<void> watch() const
    {
        if (!_token) _token = std::make_shared<char>(0);
        return _token;
    }

private:
    mutable std::shared_ptr<char> _token;
};
} // namespace detail

class ToOneBase {
public:
    virtual ~ToOneBase() = default;

    uint64_t targetId() const { return _targetId; }
    void setTargetId(uint64_t id) { _targetId = id; dropTarget(); }
    bool hasTarget() const { return _targetId != 0 || hasPendingTarget(); }
    bool isAttached() const { return !_store.isNull(); }
    void attach(const StoreRef& store) { _store = store; }
    void attach(const Store& store) { _store = store.ref(); }

    // Used by the store's put: a target set by value without an id is stored first.
    virtual bool hasPendingTarget() const = 0;
    virtual void putPendingTarget(detail::WriteContext& ctx) = 0;
    // Expires when this link is destroyed.
    std::weak_ptr<void> lifetime() const { return _life.watch(); }

protected:
    virtual void dropTarget() = 0;
    uint64_t _targetId = 0;
    StoreRef _store;
    detail::LifeToken _life;
};

template <class Target> class ToOne : public ToOneBase {
public:
    ToOne() = default;
    explicit ToOne(uint64_t targetId) { _targetId = targetId; }

    // The linked record, loaded from the store; none when there is no target or the target
    // is not stored. Throws StoreException(Closed) when the link's store is not open.
    std::optional<Target> target() const;
    // Links to target. A target without an id is stored together with the owner's put.
    void setTarget(const Target& target);
    void setTarget(std::nullopt_t) { setTargetId(0); }
    void clear() { setTargetId(0); }

    bool hasPendingTarget() const override { return _pending != nullptr; }
    void putPendingTarget(detail::WriteContext& ctx) override;

protected:
    void dropTarget() override { _pending.reset(); }

private:
    std::shared_ptr<Target> _pending;
};

class ToManyBase {
public:
    virtual ~ToManyBase() = default;
    // Used by the store's put: applies the additions and removals since the list was read.
    virtual void applyChanges(detail::WriteContext& ctx, uint64_t ownerId) = 0;
    // Binds the list to its stored owner (after a read or a put).
    virtual void attach(const StoreRef& store, uint64_t ownerId) = 0;
    // Expires when this list is destroyed.
    std::weak_ptr<void> lifetime() const { return _life.watch(); }

private:
    detail::LifeToken _life;
};

// A to-many list: either the backlink of a to-one link of Target (the lines whose parent
// link holds the owner's id) or a standalone relation kept by the store.
// Declare it in the record, e.g.
//   ToMany<Line> items = ToMany<Line>::backlink(2, [](Line& l) -> ToOneBase& { return l.order; });
//   ToMany<Unit> units = ToMany<Unit>::relation(3);
// Items load from the store at first use. add/removeAt/clear are remembered and applied by
// the owner's next put: added lines get their parent link and are put, added relation targets
// are put when new and linked; removed ones are unlinked (not deleted).
template <class Target> class ToMany : public ToManyBase {
public:
    using ParentLink = std::function<ToOneBase&(Target&)>;

    ToMany() = default;
    static ToMany backlink(uint32_t sourcePropertyId, ParentLink parentLink);
    static ToMany relation(uint32_t relationId);

    const std::vector<Target>& items() const { ensureLoaded(); return _items; }
    size_t size() const { ensureLoaded(); return _items.size(); }
    bool empty() const { return size() == 0; }
    const Target& operator[](size_t i) const { ensureLoaded(); return _items.at(i); }
    typename std::vector<Target>::const_iterator begin() const { ensureLoaded(); return _items.begin(); }
    typename std::vector<Target>::const_iterator end() const { ensureLoaded(); return _items.end(); }

    void add(Target item) { ensureLoaded(); _items.push_back(std::move(item)); }
    void removeAt(size_t index);
    void clear();
    bool hasChanges() const;

    void applyChanges(detail::WriteContext& ctx, uint64_t ownerId) override;
    void attach(const StoreRef& store, uint64_t ownerId) override;

private:
    enum class Kind { None, Backlink, Relation };
    void ensureLoaded() const;

    Kind _kind = Kind::None;
    uint32_t _kindId = 0;   // source property id of a backlink, or the relation id
    ParentLink _parentLink;
    StoreRef _store;
    uint64_t _ownerId = 0;
    mutable bool _loaded = true;   // a list not yet attached to a stored owner starts empty
    mutable std::vector<Target> _items;
    mutable std::unordered_set<uint64_t> _storedIds;   // ids linked in the store when loaded
    std::vector<Target> _removed;
};

} // namespace objectstore
