#pragma once
// One slot per synchronised kind. A feature fills its slot with a factory that hands out
// its list controller as a SyncableList; the console and the dashboard obtain the
// controllers through obtain() and keep each one alive while they hold the pointer.
//
// Factory contract:
//  - It returns the kind's one list controller, creating it when none exists (a new
//    controller counts its unsynced records and reads its last-sync time; it reads its list
//    only while a screen watches it, so obtaining all fourteen costs fourteen counts).
//  - The returned shared_ptr keeps the controller alive while it is held, also after the
//    screen that obtained it is closed (a running "Sync All" keeps its controllers).
//    A feature whose controllers live in the provider container returns a pointer that
//    keeps its provider watched and releases the watch when the last copy is dropped.
//  - It runs on the event loop and does not throw; a kind that cannot be made returns null.
//
// Features register at start-up (a static registration in the feature's .cpp is enough,
// since the application module is loaded as one shared library):
//
//     static const bool registered = SyncRegistry::instance().registerKind(
//         SyncKind::products, [] { return std::shared_ptr<SyncableList>(...); });
#include "core/sync/sync_kind.h"
#include "core/sync/syncable_list.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class SyncRegistry {
public:
    using Factory = std::function<std::shared_ptr<SyncableList>()>;

    static SyncRegistry& instance();

    // Fills (or replaces) the slot of `kind`; returns true so that it can initialise a
    // static. Returns the previous factory through `previous` when asked (tests put fakes
    // in and restore the real one afterwards).
    bool registerKind(SyncKind kind, Factory factory, Factory* previous = nullptr);
    // Empties the slot of `kind`.
    void unregisterKind(SyncKind kind);

    bool isAvailable(SyncKind kind) const;
    Factory factory(SyncKind kind) const;

    // The controller of `kind`, or null when its slot is empty or the factory gave none.
    std::shared_ptr<SyncableList> obtain(SyncKind kind) const;

    // The controllers of all fourteen kinds in the run order (null for an empty slot).
    std::vector<std::shared_ptr<SyncableList>> obtainAll() const;

private:
    std::array<Factory, kSyncKindCount> _factories;
};
