#pragma once
// Nested references (a product's unit and category, a document's party, branch or product)
// are matched to stored records by UUID first and then by server id.
//
// findReference: for local writes, where the user picked a stored record; none when neither
// matches.
// adoptReference: for records that came from the server. A nested record that is not stored
// yet (its own kind has not been pulled) is stored from the nested copy, synced, exactly as
// its own pull would store it; so the link is kept and the next push sends the reference
// back as it came instead of null. Its own pull later merges over it by UUID.
//
// K is a kind as SyncEngine takes it, plus static std::optional<Entity> findByServerId(qint64).
#include "core/data/sync_engine.h"

#include <optional>

namespace data {

template <class K>
std::optional<qint64> findReference(const std::optional<typename K::Model>& nested) {
    if (!nested) return std::nullopt;
    if (!nested->uuid.isEmpty()) {
        if (auto e = K::findByUuid(nested->uuid)) return e->id;
    }
    if (nested->id) {
        if (auto e = K::findByServerId(*nested->id)) return e->id;
    }
    return std::nullopt;
}

template <class K>
std::optional<qint64> adoptReference(const std::optional<typename K::Model>& nested) {
    if (auto found = findReference<K>(nested)) return found;
    if (!nested || nested->uuid.isEmpty()) return std::nullopt;
    const qint64 id = SyncEngine<K>::mergeOne(*nested);
    return id ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace data
