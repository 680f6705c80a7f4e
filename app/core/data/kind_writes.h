#pragma once
// The writes of one kind's records in the open store, counted and told to the derived data that
// follows them (the in-memory search keys, a numbering index) once they commit; the store access
// (BoxAccess) reports every write here.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace data {

// Derived data that follows the writes of one kind (a repository's search keys): told of the
// records just stored through the kind's store access, with their ids, while the transaction
// that holds them is still open. It takes from them what it needs now (they may be changed or
// gone by the end of the transaction) and gives what to do with it when that transaction
// commits; when it fails or is rolled back, that is dropped unrun and the follower stays as it
// was. Made from the records alone: cost in proportion to what was written. A follower with
// nothing to keep current (not built yet) gives nothing to run.
template <class E>
class WriteFollower {
public:
    virtual std::function<void()> written(const E* records, std::size_t count) = 0;

protected:
    ~WriteFollower() = default;
};

// The writes made to one kind's records in the open store through its store access: counted
// (caches of derived data compare the count) and told to those that follow them, both when the
// write's transaction commits. One per kind beside the open store (ObjectBoxStore::beside): it
// ends with the store, so two stores never share a count or a follower. Used on the store's
// thread only.
template <class E>
class KindWrites {
public:
    std::uint64_t generation() const { return _generation; }

    // `follower` is told of every later write while it lives; a follower given twice is told once.
    void follow(const std::shared_ptr<WriteFollower<E>>& follower) {
        for (const auto& known : _followers)
            if (known.lock() == follower) return;
        _followers.push_back(follower);
    }

    // Records were just stored in an open transaction: gives what to run when it commits (the
    // count moves and each follower takes the write). Not run, nothing changes.
    std::function<void()> written(const E* records, std::size_t count) {
        std::erase_if(_followers, [](const std::weak_ptr<WriteFollower<E>>& f) { return f.expired(); });
        std::vector<std::pair<std::weak_ptr<WriteFollower<E>>, std::function<void()>>> told;
        told.reserve(_followers.size());
        for (const auto& weak : _followers)
            if (const std::shared_ptr<WriteFollower<E>> follower = weak.lock())
                if (std::function<void()> committed = follower->written(records, count))
                    told.emplace_back(weak, std::move(committed));
        return [this, told = std::move(told)] {
            ++_generation;
            for (const auto& [weak, committed] : told)
                if (const std::shared_ptr<WriteFollower<E>> follower = weak.lock()) committed();
        };
    }

private:
    std::uint64_t _generation = 0;
    std::vector<std::weak_ptr<WriteFollower<E>>> _followers;
};

} // namespace data
