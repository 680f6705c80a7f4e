#pragma once
// Where a kind's next pull starts. The mark is the newest updated_at that clean pulls of the
// kind received, from any computer (this one's own included), a time ahead of this computer's
// clock counted as the clock's time; the pull asks for the changes since the mark less
// kPullLookBackMs. A record any computer sends within that window of writing it is newer than
// where every other computer's next pull starts, however many computers send and whatever
// order they send in; and a pull with nothing new downloads only what was written within the
// window, never the whole history again.
//
// The mark is kept in the local store, a named value beside the records
// ("<keyName>_pull_since"), so that it goes with the store's files into a backup and back with
// a restore, and is gone when the store is cleared; none means a full pull.
#include "core/data/sync_kind_spec.h"

#include <QtGlobal>

#include <optional>

namespace data {

// How far before the mark a pull starts: seven days.
inline constexpr qint64 kPullLookBackMs = 7LL * 24 * 60 * 60 * 1000;

// Throws as ObjectBoxStore::store() does when no store is open.
std::optional<qint64> pullMark(const SyncKindSpec& spec);
void setPullMark(const SyncKindSpec& spec, qint64 mark);

// The time a pull asks for changes since: the mark less the look-back window, 0 for none.
qint64 pullSince(std::optional<qint64> mark);
// What a received updated_at counts for the mark: never later than `now`, this computer's
// clock, so that a computer whose clock runs ahead never moves it past what this one may
// still be sent.
inline qint64 receivedTime(qint64 updatedAt, qint64 now) { return updatedAt < now ? updatedAt : now; }

} // namespace data
