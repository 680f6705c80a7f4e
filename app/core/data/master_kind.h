#pragma once
// A master kind (customers, suppliers, branches, account heads) K is its own table of plain
// fields (`static constexpr auto fields`, see field_table.h) over this base, which gives the
// moves the table makes (FieldKind), the store access, and the search inside the store query:
// live records newest first; with a search, those whose name contains it (case ignored) or,
// for Search::nameOrPhone, whose phone contains it (case respected).
#include "core/data/box_access.h"
#include "core/data/field_table.h"
#include "core/data/sync_kind_spec.h"
#include "core/sync/sync_kind.h"

namespace data {

enum class Search { name, nameOrPhone };

template <class K, class M, class E, class Holder, SyncKind syncKind, Search by>
struct MasterKind : BoxAccess<E, Holder>, FieldKind<K, M, E> {
    using Model = M;
    using Entity = E;
    using Access = BoxAccess<Entity, Holder>;

    static SyncKind kind() { return syncKind; }

    static std::vector<Entity> liveNewestFirst(const QString& search) {
        if (search.isEmpty()) return Access::liveNewestFirst();
        if constexpr (by == Search::nameOrPhone)
            return Access::liveNewestFirst(Holder::name.contains(search, false) || Holder::phone.contains(search, true));
        else
            return Access::liveNewestFirst(Holder::name.contains(search, false));
    }
};

} // namespace data
