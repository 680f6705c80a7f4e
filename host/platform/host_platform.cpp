#include "platform/host_platform.h"

namespace hostplatform {

namespace {
HostPlatform* g_standIn = nullptr;
} // namespace

HostPlatform& hostPlatform() { return g_standIn ? *g_standIn : systemHostPlatform(); }

void setHostPlatform(HostPlatform* platform) { g_standIn = platform; }

} // namespace hostplatform
