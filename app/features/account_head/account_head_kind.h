#pragma once
// Account heads as a synchronised kind: stored record and AccountHead, the search by name
// (inside the store query), the fields a local write takes, the push body and the merge of a
// server head. Vouchers and sales resolve their head through it.
#include "core/data/box_access.h"
#include "core/data/field_table.h"
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/account_head_entity.h"
#include "core/sync/sync_kind.h"
#include "features/account_head/account_head_model.h"

// The fields of a AccountHead, in the push body's key order.
struct AccountHeadFields : data::field::Of<AccountHead, AccountHeadEntity> {
    static constexpr auto fields = data::field::master(
        data::field::value(&AccountHead::name, &AccountHeadEntity::name, "name"),
        data::field::value(&AccountHead::type, &AccountHeadEntity::type, "type"),
        data::field::value(&AccountHead::status, &AccountHeadEntity::status, "status"));
};

struct AccountHeadKind : data::BoxAccess<AccountHeadEntity, AccountHeadEntity_>, data::FieldKind<AccountHeadFields> {
    using Model = AccountHead;
    using Entity = AccountHeadEntity;

    static SyncKind kind() { return SyncKind::accountHeads; }
    static const data::SyncKindSpec& spec();

    // Live heads newest first; with a search, those whose name contains it, case ignored.
    static std::vector<AccountHeadEntity> liveNewestFirst(const QString& search);
};
