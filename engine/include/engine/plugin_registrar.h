#pragma once
// The plug-in registrar: each native plug-in registers typed interfaces under its registrar
// name; the application looks them up by interface. Tests register fakes here the same way.
#include <memory>
#include <string>
#include <vector>
#include <map>

namespace engine {

// Every plug-in interface declares `static constexpr const char* kInterfaceName`.
// Look-ups use that text rather than RTTI so that they work across shared-library boundaries.
class PluginRegistrar {
public:
    explicit PluginRegistrar(std::string name) : _name(std::move(name)) {}
    const std::string& name() const { return _name; }

    template <class I>
    void provide(std::shared_ptr<I> implementation) {
        _interfaces[I::kInterfaceName] = std::static_pointer_cast<void>(std::move(implementation));
    }
    template <class I>
    std::shared_ptr<I> get() const {
        auto it = _interfaces.find(I::kInterfaceName);
        if (it == _interfaces.end()) return nullptr;
        return std::static_pointer_cast<I>(it->second);
    }

private:
    std::string _name;
    std::map<std::string, std::shared_ptr<void>> _interfaces;
};

// All registrars of one engine, in the order in which they were first asked for.
class PluginRegistry {
public:
    // Gives the registrar of `pluginName`, made at the first request.
    PluginRegistrar* registrarForPlugin(const std::string& pluginName);
    const std::vector<std::unique_ptr<PluginRegistrar>>& registrars() const { return _registrars; }

    // First registered implementation of interface I across all plug-ins, or null.
    template <class I>
    std::shared_ptr<I> find() const {
        for (const auto& r : _registrars)
            if (auto p = r->template get<I>()) return p;
        return nullptr;
    }

    // The registry of the running engine (set by the engine; tests may install their own).
    static PluginRegistry& current();
    static void setCurrent(PluginRegistry* registry);

private:
    std::vector<std::unique_ptr<PluginRegistrar>> _registrars;
};

} // namespace engine
