#include "plugins/objectbox_plugin.h"
#include "plugins/object_store_library.h"

#include <engine/plugin_registrar.h>

namespace {

// The store library is linked into the application module; the plug-in only announces it.
class LinkedObjectStoreLibrary final : public plugins::ObjectStoreLibrary {
public:
    QString libraryName() const override { return QStringLiteral("objectstore"); }
};

} // namespace

void registerObjectboxPlugin(engine::PluginRegistrar* registrar) {
    if (!registrar) return;
    registrar->provide<plugins::ObjectStoreLibrary>(std::make_shared<LinkedObjectStoreLibrary>());
}
