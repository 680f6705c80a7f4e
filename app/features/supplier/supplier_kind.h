#pragma once
// Suppliers as a synchronised kind: stored record and Supplier, the search (inside the store
// query), the fields a local write takes, the push body and the merge of a server supplier.
#include "core/data/box_access.h"
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/supplier_entity.h"
#include "core/sync/sync_kind.h"
#include "features/supplier/supplier_model.h"

struct SupplierKind : data::BoxAccess<SupplierEntity, SupplierEntity_> {
    using Model = Supplier;
    using Entity = SupplierEntity;

    static SyncKind kind() { return SyncKind::suppliers; }
    static const data::SyncKindSpec& spec();

    // Live suppliers (active or not) newest first; with a search, those whose name contains
    // it (case ignored) or whose phone contains it (case respected).
    static std::vector<SupplierEntity> liveNewestFirst(const QString& search);

    static Supplier toModel(const SupplierEntity& e);
    // A new record takes the shop; an edit keeps the stored one.
    static void applyLocal(SupplierEntity& e, const Supplier& s, bool isNew);
    static jsonio::Json pushBody(const SupplierEntity& e, const QString& deviceId);
    static void applyServer(SupplierEntity& e, const Supplier& s, bool isNew);
};
