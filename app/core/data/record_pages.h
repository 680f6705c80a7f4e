#pragma once
// A list of a kind's records read a page at a time, for a view that reads more as it scrolls:
// the ids of the list come from a store query (ordered and filtered by the store, no record
// read whole), an optional check on a few stored fields of each record makes a search the
// query cannot, and only the records passed are read whole and converted, a page at a time.
// What a view holds then grows with what it has shown, not with the store.
//
// K is a kind on the store access (BoxAccess) with toModel; `Only` (KeyMembers) lists the
// fields the check reads.
#include "core/data/key_members.h"
#include "core/data/local_repository.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace data {

template <class K, class Only = AllFields>
class RecordPages {
public:
    using Model = typename K::Model;
    using Entity = typename K::Entity;
    // Sees a record with the fields `Only` lists read; true keeps it.
    using Check = std::function<bool(const Entity&)>;

    RecordPages() = default;
    explicit RecordPages(std::vector<std::uint64_t> ids, Check check = {})
        : _ids(std::move(ids)), _check(std::move(check)), _writes(LocalRepository<K>().writeMark()) {}

    // The next `count` records of the list, in its order; fewer only at its end. A record
    // deleted since the ids were taken is left out.
    QList<Model> next(std::size_t count) {
        QList<Model> page;
        while (static_cast<std::size_t>(page.size()) < count && !atEnd()) {
            const std::size_t wanted = count - static_cast<std::size_t>(page.size());
            std::vector<std::uint64_t> passed;
            if (!_check) {
                const std::size_t to = std::min(_ids.size(), _at + wanted);
                passed.assign(_ids.begin() + static_cast<std::ptrdiff_t>(_at), _ids.begin() + static_cast<std::ptrdiff_t>(to));
                _at = to;
            } else {
                passed.reserve(wanted);
                _at = K::template readListedFields<Only>(_ids, _at, [this, &passed, wanted](const Entity& e) {
                    if (_check(e)) passed.push_back(static_cast<std::uint64_t>(e.id));
                    return passed.size() < wanted;
                });
            }
            page.append(LocalRepository<K>().modelsOf(passed, 0, passed.size()));
        }
        return page;
    }

    // Whether every record of the list has been read.
    bool atEnd() const { return _at >= _ids.size(); }

    // Whether the kind's records may have changed since the list was taken (a write through
    // its store access, or another store opened): the list is then to be taken again.
    bool outdated() const { return LocalRepository<K>().writeMark() != _writes; }

private:
    std::vector<std::uint64_t> _ids;
    Check _check;
    std::size_t _at = 0;
    std::pair<std::uint64_t, std::uint64_t> _writes{};
};

} // namespace data
