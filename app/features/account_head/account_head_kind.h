#pragma once
// Account heads as a synchronised kind: stored record and AccountHead, the search by name
// (inside the store query), the fields a local write takes, the push body and the merge of a
// server head. Vouchers and sales resolve their head through it.
#include "core/data/master_kind.h"
#include "core/objectbox/entities/account_head_entity.h"
#include "features/account_head/account_head_model.h"

// The fields of an account head, in the push body's key order.
struct AccountHeadKind : data::MasterKind<AccountHeadKind, AccountHead, AccountHeadEntity, AccountHeadEntity_,
                                          SyncKind::accountHeads, data::Search::name> {
    static constexpr auto fields = data::field::master(
        data::field::value(&AccountHead::name, &AccountHeadEntity::name, "name"),
        data::field::value(&AccountHead::type, &AccountHeadEntity::type, "type"),
        data::field::value(&AccountHead::status, &AccountHeadEntity::status, "status"));
    static const data::SyncKindSpec& spec();
};
