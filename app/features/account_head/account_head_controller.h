#pragma once
// The account heads list's state: the whole list as an asynchronous value, paging flags,
// synchronisation progress, the unsynced count and the last synchronisation. It keeps no
// search: a screen searches the list with a Search of its own.
#include "core/data/list_controller.h"
#include "features/account_head/account_head_repository_mobile.h"
#include "features/account_head/account_head_sync_service.h"

struct AccountHeadListTraits {
    using Model = AccountHead;
    using Repository = AccountHeadRepository;
    using SyncService = AccountHeadSyncService;
    static SyncKind kind() { return SyncKind::accountHeads; }
};

class AccountHeadController : public data::ListController<AccountHeadListTraits> {
public:
    using ListController::ListController;

    // Soft-deletes the account head, recounts and reloads; a failure becomes the error state.
    auto deleteAccountHead(const AccountHead& head) { return del(head.uuid); }
};
