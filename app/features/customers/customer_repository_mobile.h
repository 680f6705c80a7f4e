#pragma once
// The customers' access to the local store: the live list newest first with a search,
// create, update, soft delete and the unsynced count. Never talks to the server.
#include "core/data/local_repository.h"
#include "core/state/provider.h"
#include "features/customers/PaginatedCustomers.h"
#include "features/customers/customer_kind.h"

class CustomerRepository : public data::LocalRepository<CustomerKind> {
public:
    QCoro::Task<PaginatedCustomers> loadCustomers(QString search) { return loadPage(std::move(search)); }
};

// One repository for the program's life.
extern const state::Provider<CustomerRepository> customerRepositoryProvider;
