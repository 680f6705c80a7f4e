#include "core/state/provider.h"

#include <utility>

namespace state {

ProviderContainer::ProviderContainer() = default;

ProviderContainer::~ProviderContainer() { clear(); }

ProviderContainer& ProviderContainer::root() {
    // Made once and never destroyed: objects that outlive main() may still hold references.
    static ProviderContainer* container = new ProviderContainer;
    return *container;
}

std::shared_ptr<void> ProviderContainer::obtain(const void* key, Lifetime lifetime, const ErasedFactory& factory) {
    Entry& e = _entries[key];
    e.lifetime = lifetime;
    if (auto existing = e.weak.lock()) return existing;
    if (e.creating) throw std::logic_error("provider depends on itself");
    e.creating = true;
    std::shared_ptr<void> made;
    try {
        made = e.overrideFactory ? e.overrideFactory(*this) : factory(*this);
    } catch (...) {
        e.creating = false;
        throw;
    }
    e.creating = false;
    if (!made) throw std::logic_error("provider factory returned null");
    e.weak = made;
    e.watchers.clear();
    e.watchedHook = nullptr;
    if (lifetime == Lifetime::keepAlive) e.strong = made;
    return made;
}

void ProviderContainer::addWatcher(const void* key, QObject* watcher, const std::shared_ptr<void>& object,
                                   WatchedHook hook) {
    if (!watcher) return;
    Entry& e = _entries[key];
    e.strong = object;
    const bool first = e.watchers.empty();
    if (!e.watchers.insert(watcher).second) return;
    QObject::connect(watcher, &QObject::destroyed, &_context, [this, key, watcher] { removeWatcher(key, watcher); });
    if (first) {
        e.watchedHook = std::move(hook);
        if (e.watchedHook) {
            const WatchedHook told = e.watchedHook; // the call may watch other providers
            told(true);
        }
    }
}

void ProviderContainer::removeWatcher(const void* key, QObject* watcher) {
    auto it = _entries.find(key);
    if (it == _entries.end()) return;
    Entry& e = it->second;
    if (e.watchers.erase(watcher) == 0 || !e.watchers.empty()) return;
    if (WatchedHook told = std::exchange(e.watchedHook, nullptr)) told(false);
    if (e.lifetime == Lifetime::autoDispose) {
        // Released after the entry is consistent: the object's destructor may read providers.
        auto released = std::move(e.strong);
        e.strong.reset();
    }
}

void ProviderContainer::clear() {
    auto entries = std::move(_entries);
    _entries.clear();
    // `entries` dies here, after the container is empty, so destructors see a clean container.
}

} // namespace state
