#pragma once
// Purchases as a synchronised kind: the table of a purchase's fields on the document
// machinery ("paid", read from "paid_amount" too; line quantities as "qty"), the number search
// and the per-branch numbering "PUR-B". Repository, synchronisation and list controller are
// the generic ones over this kind.
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/purchase_entity.h"
#include "core/sync/sync_kind.h"
#include "features/branches/branch_kind.h"
#include "features/purchases/purchase_model.h"
#include "features/sales/document_kind.h"
#include "features/supplier/supplier_kind.h"

struct PurchaseDocument {
    using Model = Purchase;
    using Entity = PurchaseEntity;
    static constexpr const char* what = "purchase";

    static constexpr auto supplier =
        doc::link<SupplierKind>(&Purchase::supplier, &PurchaseEntity::supplier, "supplier_id", "supplier");
    static constexpr auto branch = doc::link<BranchKind>(&Purchase::branch, &PurchaseEntity::branch, "branch_id", "branch");
    static constexpr auto invoiceNo = doc::text(&Purchase::invoiceNo, &PurchaseEntity::invoiceNo, "invoice_no");
    static constexpr auto purchaseDate = doc::date(&Purchase::purchaseDate, &PurchaseEntity::purchaseDate, "purchase_date");
    static constexpr auto subtotal = doc::amount(&Purchase::subtotal, &PurchaseEntity::subtotal, "subtotal");
    static constexpr auto discount = doc::amount(&Purchase::discount, &PurchaseEntity::discount, "discount");
    static constexpr auto tax = doc::amount(&Purchase::tax, &PurchaseEntity::tax, "tax");
    static constexpr auto total = doc::amount(&Purchase::total, &PurchaseEntity::total, "total");
    static constexpr auto paid = doc::amount(&Purchase::paid, &PurchaseEntity::paid, "paid", {"paid", "paid_amount"});
    static constexpr auto notes = doc::text(&Purchase::notes, &PurchaseEntity::notes, "notes", {"notes", "note"});
    static constexpr auto items = doc::items<Purchase>(kPurchaseLineKeys);

    static constexpr auto fields =
        std::tuple{doc::id, doc::uuid, doc::shopId, supplier, branch, invoiceNo, purchaseDate, subtotal, discount,
                   tax,     total,     paid,        notes,    items,  doc::updatedAt, doc::deleted, doc::deviceId};
    static constexpr auto pushOrder =
        std::tuple{doc::id, doc::uuid, doc::shopId, branch, supplier, invoiceNo, purchaseDate, subtotal, discount,
                   tax,     total,     paid,        notes,  items,    doc::updatedAt, doc::deleted, doc::deviceId};
    static constexpr auto number = &PurchaseEntity::invoiceNo;
    static constexpr auto party = &PurchaseEntity::supplier;

    // Numbering: "PUR-B<branch>-00001"; numbers beginning with "OFF" do not count.
    static const data::NumberingRule& numberingRule();
};

struct PurchaseKind : doc::DocumentKind<PurchaseDocument, PurchaseEntity_, PurchaseItemEntity> {
    static SyncKind kind() { return SyncKind::purchases; }
    static const data::SyncKindSpec& spec();
};
