#pragma once
// The page a list publishes. Lists read from the local store always hold one page: page 1 of 1.
#include <QList>

namespace data {

template <class Model>
struct LocalPage {
    QList<Model> items;
    int page = 1;
    int lastPage = 1;

    LocalPage copyWith(QList<Model> newItems) const { return LocalPage{std::move(newItems), 1, 1}; }
    bool operator==(const LocalPage&) const = default;
};

} // namespace data
