#include "core/data/device_stamp.h"

#include "core/data/sync_engine.h"
#include "core/device/device_info.h"

#include <QDateTime>
#include <iostream>

namespace data {

QString currentDeviceId() { return DeviceInfo::deviceIdOrUnknown(); }

qint64 nowMillis() { return QDateTime::currentMSecsSinceEpoch(); }

void logSyncLine(const QString& line) {
    std::cout << line.toStdString() << std::endl;
}

} // namespace data
