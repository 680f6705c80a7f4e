#pragma once
// The kind of network the machine is on.
namespace plugins {

enum class ConnectivityResult { none, ethernet, wifi, mobile, other };

class Connectivity {
public:
    static constexpr const char* kInterfaceName = "plugins.Connectivity";
    virtual ~Connectivity() = default;
    // `none` when the system reports no network; `other` when it cannot tell.
    virtual ConnectivityResult current() = 0;
};

} // namespace plugins
