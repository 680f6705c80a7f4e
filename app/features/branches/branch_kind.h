#pragma once
// Branches as a synchronised kind: stored record and Branch, the search by name (inside the
// store query), the fields a local write takes, the push body and the merge of a server
// branch. Documents resolve their branch through it.
#include "core/data/master_kind.h"
#include "core/objectbox/entities/branch_entity.h"
#include "features/branches/branch_model.h"

// The fields of a branch, in the push body's key order.
struct BranchKind : data::MasterKind<BranchKind, Branch, BranchEntity, BranchEntity_,
                                     SyncKind::branches, data::Search::name> {
    static constexpr auto fields = data::field::master(
        data::field::value(&Branch::name, &BranchEntity::name, "name"),
        data::field::value(&Branch::address, &BranchEntity::address, "address"),
        data::field::value(&Branch::phone, &BranchEntity::phone, "phone"),
        data::field::value(&Branch::status, &BranchEntity::status, "status"));
    static const data::SyncKindSpec& spec();
};
