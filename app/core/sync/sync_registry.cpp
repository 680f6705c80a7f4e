/*
 * Keeps one factory per kind in an array indexed by syncKindIndex(), and calls it whenever a
 * controller is asked for; the registry itself stores no controller.
 */
#include "core/sync/sync_registry.h"

SyncRegistry& SyncRegistry::instance() {
    // Built on first use, so static registrations in other source files work in whatever order
    // they run.
    static SyncRegistry registry;
    return registry;
}

bool SyncRegistry::registerKind(SyncKind kind, Factory factory, Factory* previous) {
    Factory& slot = _factories[syncKindIndex(kind)];
    if (previous) *previous = slot;
    slot = std::move(factory);
    return true;
}

void SyncRegistry::unregisterKind(SyncKind kind) {
    _factories[syncKindIndex(kind)] = nullptr;
}

bool SyncRegistry::isAvailable(SyncKind kind) const {
    return static_cast<bool>(_factories[syncKindIndex(kind)]);
}

SyncRegistry::Factory SyncRegistry::factory(SyncKind kind) const {
    return _factories[syncKindIndex(kind)];
}

std::shared_ptr<SyncableList> SyncRegistry::obtain(SyncKind kind) const {
    const Factory& f = _factories[syncKindIndex(kind)];
    if (!f) return nullptr;
    return f();
}

std::vector<std::shared_ptr<SyncableList>> SyncRegistry::obtainAll() const {
    std::vector<std::shared_ptr<SyncableList>> lists;
    lists.reserve(kSyncKindCount);
    // Null results stay in the list, so entry i always belongs to kSyncRunOrder[i].
    for (SyncKind kind : kSyncRunOrder) lists.push_back(obtain(kind));
    return lists;
}
