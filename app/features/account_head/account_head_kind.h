#pragma once
// Account heads as a synchronised kind: stored record and AccountHead, the search by name
// (inside the store query), the fields a local write takes, the push body and the merge of a
// server head. Vouchers and sales resolve their head through it.
#include "core/data/box_access.h"
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/account_head_entity.h"
#include "core/sync/sync_kind.h"
#include "features/account_head/account_head_model.h"

struct AccountHeadKind : data::BoxAccess<AccountHeadEntity, AccountHeadEntity_> {
    using Model = AccountHead;
    using Entity = AccountHeadEntity;

    static SyncKind kind() { return SyncKind::accountHeads; }
    static const data::SyncKindSpec& spec();

    // Live heads newest first; with a search, those whose name contains it, case ignored.
    static std::vector<AccountHeadEntity> liveNewestFirst(const QString& search);

    static AccountHead toModel(const AccountHeadEntity& e);
    // A new record takes the shop; an edit keeps the stored one.
    static void applyLocal(AccountHeadEntity& e, const AccountHead& h, bool isNew);
    static jsonio::Json pushBody(const AccountHeadEntity& e, const QString& deviceId);
    static void applyServer(AccountHeadEntity& e, const AccountHead& h, bool isNew);
};
