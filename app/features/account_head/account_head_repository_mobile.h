#pragma once
// The account heads' access to the local store: the live list newest first with a search,
// create, update, soft delete and the unsynced count. Never talks to the server.
#include "core/data/local_repository.h"
#include "core/state/provider.h"
#include "features/account_head/paginated_account_heads.h"
#include "features/account_head/account_head_kind.h"

class AccountHeadRepository : public data::LocalRepository<AccountHeadKind> {
public:
    QCoro::Task<PaginatedAccountHeads> loadAccountHeads(QString search) { return loadPage(std::move(search)); }
};

// One repository for the program's life.
extern const state::Provider<AccountHeadRepository> accountHeadRepositoryProvider;
