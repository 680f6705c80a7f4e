#pragma once
// The program's named routes, in the order in which they are registered. The root widget
// hands them to its navigator; the initial route is "/".
#include "core/navigation/navigator.h"

#include <vector>

namespace appmain {

const std::vector<navigation::RouteDefinition>& routeTable();

} // namespace appmain
