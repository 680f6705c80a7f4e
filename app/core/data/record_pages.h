#pragma once
// A list of a kind's records read a page at a time, for a view that reads more as it scrolls:
// the ids of the list come first (ordered and filtered by a store query or by the kind's search
// keys, no record read whole), then the records, read whole and converted a page at a time.
// What a view holds then grows with what it has shown, not with the store.
//
// K is a kind on the store access (BoxAccess) with toModel.
#include "core/data/local_repository.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace data {

template <class K>
class RecordPages {
public:
    using Model = typename K::Model;

    RecordPages() = default;
    explicit RecordPages(std::vector<std::uint64_t> ids) : _ids(std::move(ids)), _writes(LocalRepository<K>().writeMark()) {}

    // The next `count` records of the list, in its order; fewer only at its end. A record
    // deleted since the ids were taken is left out.
    QList<Model> next(std::size_t count) {
        QList<Model> page;
        while (static_cast<std::size_t>(page.size()) < count && !atEnd()) {
            const std::size_t wanted = count - static_cast<std::size_t>(page.size());
            page.append(LocalRepository<K>().modelsOf(_ids, _at, wanted));
            _at = std::min(_ids.size(), _at + wanted);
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
    std::size_t _at = 0;
    std::pair<std::uint64_t, std::uint64_t> _writes{};
};

} // namespace data
