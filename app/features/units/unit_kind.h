#pragma once
// Units as a synchronised kind: how a stored unit becomes a Unit, how a server unit is merged
// into the store, and the unit push body. Products resolve their units through it.
#include "core/data/box_access.h"
#include "core/data/field_table.h"
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/unit_entity.h"
#include "core/sync/sync_kind.h"
#include "features/units/unit_model.h"

// The fields of a unit, in the push body's key order. Every write takes the shop; a server
// copy without a device is stored with an empty one.
struct UnitFields : data::field::Of<Unit, UnitEntity> {
    static constexpr auto fields =
        data::field::record<data::field::ShopOnEdit::taken, data::field::ServerDevice::sentOrEmpty>(
            data::field::value(&Unit::code, &UnitEntity::code, "code"),
            data::field::value(&Unit::name, &UnitEntity::name, "name"),
            data::field::value(&Unit::status, &UnitEntity::status, "status"));
};

struct UnitKind : data::BoxAccess<UnitEntity, UnitEntity_>, data::FieldKind<UnitFields> {
    using Model = Unit;
    using Entity = UnitEntity;

    static SyncKind kind() { return SyncKind::units; }
    static const data::SyncKindSpec& spec();

    // Live units newest first; with a search (not blank), those whose name, then code,
    // contains it, case ignored.
    // The name and the code, lower-cased, kept apart so a search never spans both.
    static QString searchKey(const UnitEntity& e);
    using SearchKeyMembers = data::KeyMembers<&UnitEntity::name, &UnitEntity::code>;
};
