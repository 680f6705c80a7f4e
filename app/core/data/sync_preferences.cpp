/*
 * Reads and writes 64-bit millisecond times in the default QSettings store. A missing or unusable
 * value reads as nullopt, while a store in an error state throws.
 */
#include "core/data/sync_preferences.h"

#include "core/state/preferences.h"

#include <QSettings>
#include <QVariant>

namespace data {

std::optional<qint64> readMillisPreference(const QString& key) {
    QSettings s;
    if (s.status() != QSettings::NoError) throw state::PreferencesError("preferences cannot be read");
    if (!s.contains(key)) return std::nullopt;
    const QVariant v = s.value(key);
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // A fraction is not accepted: 1500.0 gives 1500, but 1500.5 truncates to 1500, differs and
        // reads as nullopt.
        if (d != static_cast<double>(static_cast<qint64>(d))) return std::nullopt;
        return static_cast<qint64>(d);
    }
    bool ok = false;
    const qint64 value = v.toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

void writeMillisPreference(const QString& key, qint64 value) {
    QSettings s;
    if (s.status() != QSettings::NoError) throw state::PreferencesError("preferences cannot be read");
    s.setValue(key, QVariant::fromValue<qint64>(value));
    // Writes the pending change now, so the status check below can see a failure.
    s.sync();
    if (s.status() != QSettings::NoError) throw state::PreferencesError("preferences cannot be written");
}

} // namespace data
