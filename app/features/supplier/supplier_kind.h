#pragma once
// Suppliers as a synchronised kind: stored record and Supplier, the search (inside the store
// query), the fields a local write takes, the push body and the merge of a server supplier.
#include "core/data/box_access.h"
#include "core/data/field_table.h"
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/supplier_entity.h"
#include "core/sync/sync_kind.h"
#include "features/supplier/supplier_model.h"

// The fields of a Supplier, in the push body's key order.
struct SupplierFields : data::field::Of<Supplier, SupplierEntity> {
    static constexpr auto fields = data::field::master(
        data::field::value(&Supplier::name, &SupplierEntity::name, "name"),
        data::field::value(&Supplier::phone, &SupplierEntity::phone, "phone"),
        data::field::value(&Supplier::email, &SupplierEntity::email, "email"),
        data::field::value(&Supplier::address, &SupplierEntity::address, "address"),
        data::field::value(&Supplier::status, &SupplierEntity::status, "status"));
};

struct SupplierKind : data::BoxAccess<SupplierEntity, SupplierEntity_>, data::FieldKind<SupplierFields> {
    using Model = Supplier;
    using Entity = SupplierEntity;

    static SyncKind kind() { return SyncKind::suppliers; }
    static const data::SyncKindSpec& spec();

    // Live suppliers (active or not) newest first; with a search, those whose name contains
    // it (case ignored) or whose phone contains it (case respected).
    static std::vector<SupplierEntity> liveNewestFirst(const QString& search);
};
