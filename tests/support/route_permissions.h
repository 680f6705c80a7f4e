#pragma once
// Every permission a route of the program asks for: a user who holds them all reaches every
// screen. For the tests that walk the program's screens (they link the application module).
#include "main/route_table.h"

#include <QStringList>

namespace testsupport {

inline QStringList everyPermission() {
    QStringList keys;
    for (const auto& route : appmain::routeTable())
        if (route.permission) keys << QString::fromUtf8(route.permission);
    keys.removeDuplicates();
    return keys;
}

} // namespace testsupport
