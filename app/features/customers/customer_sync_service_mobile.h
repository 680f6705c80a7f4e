/*
 * Carries out the customer synchronisation by passing it to a generic engine for this kind, built
 * over the REST service given to the constructor.
 */
#pragma once
#include "features/customers/customer_kind.h"
#include "features/customers/customer_service.h"
#include "features/customers/customer_sync_service.h"

class CustomerSyncServiceImpl : public CustomerSyncService {
public:
    explicit CustomerSyncServiceImpl(std::shared_ptr<CustomerService> service) : _engine(std::move(service)) {}

    QCoro::Task<SyncOutcome> sync(data::SyncProgress onProgress) override { return _engine.sync(std::move(onProgress)); }

private:
    data::SyncEngine<CustomerKind> _engine;
};
