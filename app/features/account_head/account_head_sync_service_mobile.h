/*
 * Puts a sync engine for account heads behind the service interface the controller is given. The
 * engine gets the REST service at construction, and a sync call passes straight to it.
 */
#pragma once
#include "features/account_head/account_head_kind.h"
#include "features/account_head/account_head_service.h"
#include "features/account_head/account_head_sync_service.h"

class AccountHeadSyncServiceImpl : public AccountHeadSyncService {
public:
    explicit AccountHeadSyncServiceImpl(std::shared_ptr<AccountHeadService> service) : _engine(std::move(service)) {}

    QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) override { return _engine.sync(std::move(onProgress)); }

private:
    data::SyncEngine<AccountHeadKind> _engine;
};
