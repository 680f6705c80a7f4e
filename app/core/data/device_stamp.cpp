#include "core/data/device_stamp.h"

#include "core/data/sync_engine.h"
#include "core/state/preferences.h"

#include <QDateTime>
#include <iostream>

namespace data {

QString currentDeviceId() {
    std::optional<QString> id;
    try {
        id = state::Preferences::getString(QStringLiteral("device_id"));
    } catch (...) {
    }
    if (!id || id->isEmpty()) return QStringLiteral("unknown-device");
    return *id;
}

qint64 nowMillis() { return QDateTime::currentMSecsSinceEpoch(); }

void logSyncLine(const QString& line) {
    std::cout << line.toStdString() << std::endl;
}

} // namespace data
