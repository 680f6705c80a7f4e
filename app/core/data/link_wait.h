#pragma once
// A record goes to the server only with every link filled: the server stores what it is sent,
// so a link sent empty (the linked record has no server id yet) is lost there for good.
//
// A link holds its record back while the record it names will reach the server but has not
// yet: stored here, live, not sent (no server id, unsynced). It then goes at the first push
// after that record took its server id; Sync All's order (sync_kind.h) runs a linked kind
// first, so in one run as soon as the linked record went up. A linked record that can never
// reach the server (deleted here before it was ever sent, or taken from the server without
// an id) holds nothing back: the link goes empty, as the server has no such record.
//
// A kind that links supplies `static std::optional<SyncKind> waitsFor(const Entity&)`: the kind
// of the first linked record its record waits for, none when it can go. The push leaves such
// records unsynced (counted pending) and names them in its outcome (SyncOutcome::waiting).
#include "core/sync/sync_kind.h"

#include <optional>

namespace data {

// Whether a record linking to `target` (a stored record, or none) waits for it.
template <class Target>
bool awaitsServerId(const std::optional<Target>& target) {
    return target && !target->serverId && !target->synced && !target->deleted;
}

// The first kind waited for, of links looked at in order: `first.wait(kind, waits)` keeps the
// first kind whose link waits.
struct FirstWait {
    std::optional<SyncKind> kind;
    void wait(SyncKind k, bool waits) {
        if (!kind && waits) kind = k;
    }
};

} // namespace data
