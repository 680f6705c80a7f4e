/*
 * Supplies the device id, a millisecond clock with an adjustable shift, and console logging for
 * the data layer.
 */
#include "core/data/device_stamp.h"

#include "core/data/sync_engine.h"
#include "core/device/device_info.h"

#include <QDateTime>
#include <iostream>

namespace data {

QString currentDeviceId() { return DeviceInfo::deviceIdOrUnknown(); }

namespace {
qint64 g_clockShift = 0;
}

qint64 nowMillis() { return QDateTime::currentMSecsSinceEpoch() + g_clockShift; }

void setClockShiftForTests(qint64 ms) { g_clockShift = ms; }

void logSyncLine(const QString& line) {
    // endl flushes, so a line is not left in the stream's buffer.
    std::cout << line.toStdString() << std::endl;
}

} // namespace data
