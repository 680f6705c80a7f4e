#pragma once
// Providers and the provider container: how controllers are made, shared and dropped.
//
// A provider says how to make one object (usually a StateNotifier controller) and how long
// to keep it. It is a global constant whose address is its identity; declare it in a header
// and define it in the matching .cpp:
//
//   // theme_controller.h
//   extern const state::Provider<ThemeController> themeProvider;
//   // theme_controller.cpp
//   const state::Provider<ThemeController> themeProvider = state::Provider<ThemeController>::keepAlive(
//       [](state::ProviderContainer&) { return std::make_shared<ThemeController>(); });
//
// Lifetimes:
//   keepAlive   - made at first read/watch and kept until the container is cleared.
//   autoDispose - made at first read/watch; the container holds it only while at least one
//                 watcher (a QObject, usually a screen) lives. When the last watcher is
//                 destroyed the container lets go; the object dies once nobody else holds
//                 its shared_ptr (a running task may hold it a little longer). The next
//                 read/watch makes a fresh one. A read with no watcher returns an object that
//                 only the caller (and any other holder) keeps alive.
//
// The container (one for the program, ProviderContainer::root(), made at start-up):
//   auto c = container.read(provider);              // get (make if needed)
//   auto c = container.watch(provider, this);        // and keep alive while `this` lives
//   auto c = container.watch(provider, this, [this] { rebuild(); });  // + call on every
//                                                    //   stateChanged() of c, `this` as context
//   auto c = container.listen(provider, this, [this](const S& prev, const S& next) {...});
//                                                    // watch + one-shot reactions (see listen())
//
// A screen watches each provider once (in its constructor), not at every redraw: each
// watch with a callback adds one more connection.
//
// An object with a member setWatched(bool) is told when its first watcher comes (true) and when
// its last one goes (false): a list controller reads its list only while a screen shows it.
// A read alone (a count, a synchronisation) never tells it. The call for the last watcher
// comes while that watcher is being destroyed, so the object must not publish from it.
//
// A factory receives the container and may read other providers; an object that depends on
// another keeps that one's shared_ptr. Controllers are owned by shared_ptr only: never give
// them a QObject parent. Tests replace a provider's factory with overrideWith() and start from
// a clean container with clear(). Everything runs on the UI thread.
#include "core/state/state_notifier.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace state {

class ProviderContainer;

enum class Lifetime { keepAlive, autoDispose };

template <class C>
class Provider {
public:
    using Factory = std::function<std::shared_ptr<C>(ProviderContainer&)>;

    Provider(Lifetime lifetime, Factory factory, const char* name = "")
        : _lifetime(lifetime), _factory(std::move(factory)), _name(name) {}
    static Provider keepAlive(Factory factory, const char* name = "") {
        return Provider(Lifetime::keepAlive, std::move(factory), name);
    }
    static Provider autoDispose(Factory factory, const char* name = "") {
        return Provider(Lifetime::autoDispose, std::move(factory), name);
    }

    Lifetime lifetime() const { return _lifetime; }
    const char* name() const { return _name; }
    const Factory& factory() const { return _factory; }

private:
    Lifetime _lifetime;
    Factory _factory;
    const char* _name;
};

class ProviderContainer {
public:
    ProviderContainer();
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    // The program's container, made at its first use (the start-up makes it).
    static ProviderContainer& root();

    template <class C>
    std::shared_ptr<C> read(const Provider<C>& provider) {
        return std::static_pointer_cast<C>(obtain(&provider, provider.lifetime(), erasedFactory(provider)));
    }

    template <class C>
    std::shared_ptr<C> watch(const Provider<C>& provider, QObject* watcher) {
        auto object = read(provider);
        WatchedHook hook;
        if constexpr (requires(C& c) { c.setWatched(true); }) {
            hook = [weak = std::weak_ptr<C>(object)](bool watched) {
                if (auto alive = weak.lock()) alive->setWatched(watched);
            };
        }
        addWatcher(&provider, watcher, object, std::move(hook));
        return object;
    }

    // Watches and calls onChange() on every stateChanged() of the object, with the watcher as
    // the connection's context (so the call stops when the watcher is gone).
    template <class C, class F>
    std::shared_ptr<C> watch(const Provider<C>& provider, QObject* watcher, F onChange) {
        auto object = watch(provider, watcher);
        QObject::connect(object.get(), &C::stateChanged, watcher, [onChange = std::move(onChange)]() mutable {
            try {
                onChange();
            } catch (...) {
                logListenerFailure(std::current_exception());
            }
        });
        return object;
    }

    // Watches and calls onChange(previous, next) after every change (see state::listen).
    template <class C, class F>
    std::shared_ptr<C> listen(const Provider<C>& provider, QObject* watcher, F onChange) {
        auto object = watch(provider, watcher);
        state::listen(object, watcher, std::move(onChange));
        return object;
    }

    // True while the provider's object exists (held by the container or by anybody else).
    template <class C>
    bool exists(const Provider<C>& provider) const {
        auto it = _entries.find(&provider);
        return it != _entries.end() && !it->second.weak.expired();
    }

    // Makes the provider use `factory` from now on (tests); drops any object made before.
    template <class C>
    void overrideWith(const Provider<C>& provider, typename Provider<C>::Factory factory) {
        Entry& e = _entries[&provider];
        e.overrideFactory = [factory = std::move(factory)](ProviderContainer& c) -> std::shared_ptr<void> {
            return factory(c);
        };
        e.strong.reset();
        e.weak.reset();
        e.watchers.clear();
        e.watchedHook = nullptr;
    }

    // Lets go of the provider's object; the next read or watch makes a new one.
    template <class C>
    void invalidate(const Provider<C>& provider) {
        auto it = _entries.find(&provider);
        if (it == _entries.end()) return;
        auto released = std::move(it->second.strong);  // dies after the entry is reset
        it->second.strong.reset();
        it->second.weak.reset();
        it->second.watchers.clear();
        it->second.watchedHook = nullptr;
    }

    // Lets go of every object and override (tests; the end of the program).
    void clear();

private:
    using ErasedFactory = std::function<std::shared_ptr<void>(ProviderContainer&)>;
    using WatchedHook = std::function<void(bool watched)>;
    struct Entry {
        std::shared_ptr<void> strong;  // the container's own reference
        std::weak_ptr<void> weak;      // the current object, whoever holds it
        std::set<QObject*> watchers;
        WatchedHook watchedHook;       // tells the current object whether it is watched
        ErasedFactory overrideFactory;
        Lifetime lifetime = Lifetime::autoDispose;
        bool creating = false;
    };

    template <class C>
    static ErasedFactory erasedFactory(const Provider<C>& provider) {
        return [&provider](ProviderContainer& c) -> std::shared_ptr<void> { return provider.factory()(c); };
    }

    std::shared_ptr<void> obtain(const void* key, Lifetime lifetime, const ErasedFactory& factory);
    void addWatcher(const void* key, QObject* watcher, const std::shared_ptr<void>& object, WatchedHook hook);
    void removeWatcher(const void* key, QObject* watcher);

    std::map<const void*, Entry> _entries;  // node-based: entries stay put while factories nest
    QObject _context;                       // receiver of the watchers' destroyed() connections
};

} // namespace state
