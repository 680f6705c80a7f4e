#pragma once
// The store access of a document kind: BoxAccess, plus line records that an update or a
// pulled copy replaces are removed in the same transaction instead of being left detached.
// Like BoxAccess it counts every write and tells those that follow the kind's writes (the
// search keys).
#include "core/data/box_access.h"

#include <unordered_set>

namespace data {

template <class E, class H, class Line>
struct DocumentBoxAccess : BoxAccess<E, H> {
    using Base = BoxAccess<E, H>;

    static void put(E& e) {
        Base::written(&e, 1, [&e] {
            ObjectBoxStore::store().write([&](auto&) {
                const std::vector<std::uint64_t> before = storedLineIds(e);
                Base::box().put(e);
                removeDetached(before, e);
            });
        });
    }

    static void putMany(std::vector<E>& records) {
        if (records.empty()) return;
        Base::written(records.data(), records.size(), [&records] {
            ObjectBoxStore::store().write([&](auto&) {
                std::vector<std::vector<std::uint64_t>> before;
                before.reserve(records.size());
                for (const E& e : records) before.push_back(storedLineIds(e));
                Base::box().putMany(records);
                for (std::size_t i = 0; i < records.size(); ++i) removeDetached(before[i], records[i]);
            });
        });
    }

private:
    // The ids of the lines the stored copy of `e` holds (none for a new record).
    static std::vector<std::uint64_t> storedLineIds(const E& e) {
        std::vector<std::uint64_t> ids;
        if (e.id == 0) return ids;
        std::optional<E> stored = Base::box().get(static_cast<std::uint64_t>(e.id));
        if (!stored) return ids;
        for (const Line& line : stored->items) ids.push_back(static_cast<std::uint64_t>(line.id));
        return ids;
    }

    static void removeDetached(const std::vector<std::uint64_t>& before, const E& e) {
        if (before.empty()) return;
        std::unordered_set<std::uint64_t> kept;
        for (const Line& line : e.items) kept.insert(static_cast<std::uint64_t>(line.id));
        auto lines = ObjectBoxStore::store().template box<Line>();
        for (std::uint64_t id : before)
            if (!kept.count(id)) lines.remove(id);
    }
};

} // namespace data
