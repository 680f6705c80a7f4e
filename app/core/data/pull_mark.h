#pragma once
// Where a kind's next pull starts: the newest updated_at among the records that clean pulls
// received and another computer wrote. It is kept in the local store, a named value beside the
// records ("<keyName>_pull_since"), so that it goes with the store's files into a backup and
// back with a restore, and is gone when the store is cleared; none means a full pull.
#include "core/data/sync_kind_spec.h"

#include <QtGlobal>

#include <optional>

namespace data {

// Throws as ObjectBoxStore::store() does when no store is open.
std::optional<qint64> pullMark(const SyncKindSpec& spec);
void setPullMark(const SyncKindSpec& spec, qint64 since);

} // namespace data
