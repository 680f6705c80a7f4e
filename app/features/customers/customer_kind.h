#pragma once
// Customers as a synchronised kind: stored record and Customer, the search (inside the store
// query), the fields a local write takes, the push body and the merge of a server customer.
// The repository and the synchronisation are the generic ones over this kind.
#include "core/data/master_kind.h"
#include "core/objectbox/entities/customer_entity.h"
#include "features/customers/customer_model.h"

// The fields of a customer, in the push body's key order.
struct CustomerKind : data::MasterKind<CustomerKind, Customer, CustomerEntity, CustomerEntity_,
                                       SyncKind::customers, data::Search::nameOrPhone> {
    static constexpr auto fields = data::field::master(
        data::field::value(&Customer::name, &CustomerEntity::name, "name"),
        data::field::value(&Customer::phone, &CustomerEntity::phone, "phone"),
        data::field::value(&Customer::email, &CustomerEntity::email, "email"));
    static const data::SyncKindSpec& spec();
};
