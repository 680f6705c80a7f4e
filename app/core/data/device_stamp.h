#pragma once
// What every local write and every push records as the writing device: this installation's
// device id, or "unknown-device" while none is known.
#include <QString>
#include <QtGlobal>

namespace data {

QString currentDeviceId();
// Now, in milliseconds since the epoch: the updatedAt of a local write.
qint64 nowMillis();

} // namespace data
