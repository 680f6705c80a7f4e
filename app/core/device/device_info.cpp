/*
 * Holds the device id in one process-wide variable, which init() fills from the preferences or
 * with a new UUID. The accessors just read it and never trigger the load.
 */
#include "core/device/device_info.h"
#include "core/state/preferences.h"

#include <QUuid>

namespace {
std::optional<QString> g_deviceId;
}

std::optional<QString> DeviceInfo::deviceId() { return g_deviceId; }

QString DeviceInfo::deviceIdOrUnknown() { return g_deviceId.value_or(QString::fromLatin1(unknownDevice)); }

QCoro::Task<void> DeviceInfo::init() {
    const QString key = QString::fromLatin1(preferenceKey);
    std::optional<QString> stored = state::Preferences::getString(key);
    g_deviceId = stored;
    if (!stored || stored->isEmpty()) {
        const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Set before storing, so the accessors return this id even if setString throws.
        g_deviceId = made;
        state::Preferences::setString(key, made);
    }
    co_return;
}

void DeviceInfo::resetForTesting() { g_deviceId.reset(); }
