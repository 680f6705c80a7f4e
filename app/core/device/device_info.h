#pragma once
// DeviceInfo: this installation's device id, stamped on every local write and every pushed
// change. Made once as a random UUID version 4 (canonical lower-case text without braces),
// kept in the preference "device_id" and loaded by the start-up before any screen exists.
//
// Readers use DeviceInfo::deviceIdOrUnknown(), which gives "unknown-device" until init has run.
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class DeviceInfo {
public:
    DeviceInfo() = delete;

    static constexpr const char* preferenceKey = "device_id";
    static constexpr const char* unknownDevice = "unknown-device";

    // The process-wide id: none until init has run, afterwards a non-empty text.
    static std::optional<QString> deviceId();
    static QString deviceIdOrUnknown();

    // Reads "device_id"; when it is absent or empty makes a new id and stores it. A stored
    // non-empty text is used as it is, whatever its form. Throws state::PreferencesError when
    // the preferences cannot be read or the new id cannot be stored.
    static QCoro::Task<void> init();

    // Forgets the value in memory (tests only).
    static void resetForTesting();
};
