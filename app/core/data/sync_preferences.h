#pragma once
// Times in milliseconds since the epoch kept in the preferences ("<kind>_last_sync",
// "<kind>_pull_since"). They need 64 bits, which the preferences' int accessors do not hold,
// so they are written as JSON numbers through the same default settings store.
#include <QString>
#include <optional>

namespace data {

std::optional<qint64> readMillisPreference(const QString& key);
// Throws state::PreferencesError when the store cannot be written.
void writeMillisPreference(const QString& key, qint64 value);

} // namespace data
