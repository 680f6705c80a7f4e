#pragma once
// Units as a synchronised kind: how a stored unit becomes a Unit, how a server unit is merged
// into the store, and the unit push body. Products resolve their units through it.
#include "core/data/box_access.h"
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/unit_entity.h"
#include "core/sync/sync_kind.h"
#include "features/units/unit_model.h"

struct UnitKind : data::BoxAccess<UnitEntity, UnitEntity_> {
    using Model = Unit;
    using Entity = UnitEntity;

    static SyncKind kind() { return SyncKind::units; }
    static const data::SyncKindSpec& spec();

    // Live units newest first; with a search (not blank), those whose name, then code,
    // contains it, case ignored.
    // The name and the code, lower-cased, kept apart so a search never spans both.
    static QString searchKey(const UnitEntity& e);
    using SearchKeyMembers = data::KeyMembers<&UnitEntity::name, &UnitEntity::code>;

    static Unit toModel(const UnitEntity& e);
    static jsonio::Json pushBody(const UnitEntity& e, const QString& deviceId);
    static void applyServer(UnitEntity& e, const Unit& u, bool isNew);
    static void applyLocal(UnitEntity& e, const Unit& u, bool isNew);
};
