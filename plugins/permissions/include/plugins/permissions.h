#pragma once
// Run-time permissions of the program (camera, location, Bluetooth and the like).
#include <QString>

namespace plugins {

enum class PermissionStatus { granted, denied };

class Permissions {
public:
    static constexpr const char* kInterfaceName = "plugins.Permissions";
    virtual ~Permissions() = default;
    virtual PermissionStatus status(const QString& permission) const = 0;
    virtual PermissionStatus request(const QString& permission) = 0;
};

} // namespace plugins
