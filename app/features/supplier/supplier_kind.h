#pragma once
// Suppliers as a synchronised kind: stored record and Supplier, the search (inside the store
// query), the fields a local write takes, the push body and the merge of a server supplier.
#include "core/data/master_kind.h"
#include "core/objectbox/entities/supplier_entity.h"
#include "features/supplier/supplier_model.h"

// The fields of a supplier, in the push body's key order.
struct SupplierKind : data::MasterKind<SupplierKind, Supplier, SupplierEntity, SupplierEntity_,
                                       SyncKind::suppliers, data::Search::nameOrPhone> {
    static constexpr auto fields = data::field::master(
        data::field::value(&Supplier::name, &SupplierEntity::name, "name"),
        data::field::value(&Supplier::phone, &SupplierEntity::phone, "phone"),
        data::field::value(&Supplier::email, &SupplierEntity::email, "email"),
        data::field::value(&Supplier::address, &SupplierEntity::address, "address"),
        data::field::value(&Supplier::status, &SupplierEntity::status, "status"));
    static const data::SyncKindSpec& spec();
};
