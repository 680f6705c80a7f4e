#pragma once
// The writes of one kind's records in the open store, counted and told to the derived data that
// follows them (the in-memory search keys); the store access (BoxAccess) reports every write here.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace data {

// Derived data that follows the writes of one kind (a repository's search keys): told of the
// records just stored through the kind's store access, with their ids.
template <class E>
class WriteFollower {
public:
    virtual void written(const E* records, std::size_t count) = 0;

protected:
    ~WriteFollower() = default;
};

// The writes made to one kind's records in the open store through its store access: counted
// (caches of derived data compare the count) and told to those that follow them. One per kind
// beside the open store (ObjectBoxStore::beside): it ends with the store, so two stores never
// share a count or a follower. Used on the store's thread only.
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

    void written(const E* records, std::size_t count) {
        ++_generation;
        std::erase_if(_followers, [](const std::weak_ptr<WriteFollower<E>>& f) { return f.expired(); });
        for (const auto& weak : _followers)
            if (const std::shared_ptr<WriteFollower<E>> follower = weak.lock()) follower->written(records, count);
    }

private:
    std::uint64_t _generation = 0;
    std::vector<std::weak_ptr<WriteFollower<E>>> _followers;
};

} // namespace data
