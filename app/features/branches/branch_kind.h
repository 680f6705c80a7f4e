#pragma once
// Branches as a synchronised kind: stored record and Branch, the search by name (inside the
// store query), the fields a local write takes, the push body and the merge of a server
// branch. Documents resolve their branch through it.
#include "core/data/box_access.h"
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/branch_entity.h"
#include "core/sync/sync_kind.h"
#include "features/branches/branch_model.h"

struct BranchKind : data::BoxAccess<BranchEntity, BranchEntity_> {
    using Model = Branch;
    using Entity = BranchEntity;

    static SyncKind kind() { return SyncKind::branches; }
    static const data::SyncKindSpec& spec();

    // Live branches newest first; with a search, those whose name contains it, case ignored.
    static std::vector<BranchEntity> liveNewestFirst(const QString& search);

    static Branch toModel(const BranchEntity& e);
    // A new record takes the shop; an edit keeps the stored one.
    static void applyLocal(BranchEntity& e, const Branch& b, bool isNew);
    static jsonio::Json pushBody(const BranchEntity& e, const QString& deviceId);
    static void applyServer(BranchEntity& e, const Branch& b, bool isNew);
};
