#pragma once
// Customers as a synchronised kind: stored record and Customer, the search (inside the store
// query), the fields a local write takes, the push body and the merge of a server customer.
// The repository and the synchronisation are the generic ones over this kind.
#include "core/data/box_access.h"
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/customer_entity.h"
#include "core/sync/sync_kind.h"
#include "features/customers/customer_model.h"

struct CustomerKind : data::BoxAccess<CustomerEntity, CustomerEntity_> {
    using Model = Customer;
    using Entity = CustomerEntity;

    static SyncKind kind() { return SyncKind::customers; }
    static const data::SyncKindSpec& spec();

    // Live customers newest first; with a search, those whose name contains it (case ignored)
    // or whose phone contains it (case respected).
    static std::vector<CustomerEntity> liveNewestFirst(const QString& search);

    static Customer toModel(const CustomerEntity& e);
    // A new record takes the shop; an edit keeps the stored one.
    static void applyLocal(CustomerEntity& e, const Customer& c, bool isNew);
    static jsonio::Json pushBody(const CustomerEntity& e, const QString& deviceId);
    static void applyServer(CustomerEntity& e, const Customer& c, bool isNew);
};
