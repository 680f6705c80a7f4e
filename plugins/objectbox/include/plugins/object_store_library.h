#pragma once
// The native library of the object database, as the plug-in ships it with the program.
#include <QString>

namespace plugins {

class ObjectStoreLibrary {
public:
    static constexpr const char* kInterfaceName = "plugins.ObjectStoreLibrary";
    virtual ~ObjectStoreLibrary() = default;
    // The name of the library that holds the store.
    virtual QString libraryName() const = 0;
};

} // namespace plugins
