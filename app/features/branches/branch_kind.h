#pragma once
// Branches as a synchronised kind: stored record and Branch, the search by name (inside the
// store query), the fields a local write takes, the push body and the merge of a server
// branch. Documents resolve their branch through it.
#include "core/data/box_access.h"
#include "core/data/field_table.h"
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/branch_entity.h"
#include "core/sync/sync_kind.h"
#include "features/branches/branch_model.h"

// The fields of a Branch, in the push body's key order.
struct BranchFields : data::field::Of<Branch, BranchEntity> {
    static constexpr auto fields = data::field::master(
        data::field::value(&Branch::name, &BranchEntity::name, "name"),
        data::field::value(&Branch::address, &BranchEntity::address, "address"),
        data::field::value(&Branch::phone, &BranchEntity::phone, "phone"),
        data::field::value(&Branch::status, &BranchEntity::status, "status"));
};

struct BranchKind : data::BoxAccess<BranchEntity, BranchEntity_>, data::FieldKind<BranchFields> {
    using Model = Branch;
    using Entity = BranchEntity;

    static SyncKind kind() { return SyncKind::branches; }
    static const data::SyncKindSpec& spec();

    // Live branches newest first; with a search, those whose name contains it, case ignored.
    static std::vector<BranchEntity> liveNewestFirst(const QString& search);
};
