#pragma once
// Customers as a synchronised kind: stored record and Customer, the search (inside the store
// query), the fields a local write takes, the push body and the merge of a server customer.
// The repository and the synchronisation are the generic ones over this kind.
#include "core/data/box_access.h"
#include "core/data/field_table.h"
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/customer_entity.h"
#include "core/sync/sync_kind.h"
#include "features/customers/customer_model.h"

// The fields of a Customer, in the push body's key order.
struct CustomerFields : data::field::Of<Customer, CustomerEntity> {
    static constexpr auto fields = data::field::master(
        data::field::value(&Customer::name, &CustomerEntity::name, "name"),
        data::field::value(&Customer::phone, &CustomerEntity::phone, "phone"),
        data::field::value(&Customer::email, &CustomerEntity::email, "email"));
};

struct CustomerKind : data::BoxAccess<CustomerEntity, CustomerEntity_>, data::FieldKind<CustomerFields> {
    using Model = Customer;
    using Entity = CustomerEntity;

    static SyncKind kind() { return SyncKind::customers; }
    static const data::SyncKindSpec& spec();

    // Live customers newest first; with a search, those whose name contains it (case ignored)
    // or whose phone contains it (case respected).
    static std::vector<CustomerEntity> liveNewestFirst(const QString& search);
};
