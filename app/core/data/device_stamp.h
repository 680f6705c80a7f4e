#pragma once
// What every local write and every push records as the writing device: this installation's
// device id, or "unknown-device" while none is known.
#include <QString>
#include <QtGlobal>

namespace data {

QString currentDeviceId();
// Now, in milliseconds since the epoch, by this computer's clock: the updatedAt of a local
// write.
qint64 nowMillis();
// Tests only: sets how far this computer's clock runs ahead (negative: behind) of the
// system's, as another computer's clock may.
void setClockShiftForTests(qint64 ms);

} // namespace data
