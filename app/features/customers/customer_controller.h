#pragma once
// The customers list's state: the whole list as an asynchronous value, paging flags,
// synchronisation progress, the unsynced count and the last synchronisation. It keeps no
// search: a screen searches the list with a Search of its own.
#include "core/data/list_controller.h"
#include "features/customers/customer_repository_mobile.h"
#include "features/customers/customer_sync_service.h"

struct CustomerListTraits {
    using Model = Customer;
    using Repository = CustomerRepository;
    using SyncService = CustomerSyncService;
    static SyncKind kind() { return SyncKind::customers; }
};

class CustomerController : public data::ListController<CustomerListTraits> {
public:
    using ListController::ListController;
};
