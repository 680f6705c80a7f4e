#pragma once
// Purchase returns as a synchronised kind: the table of a return's fields on the document
// machinery, with the returned purchase as a link. No numbering of its own: the number comes
// from the form, and the server's number replaces it when an accepted push answers with one.
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/purchase_return_entity.h"
#include "core/sync/sync_kind.h"
#include "features/account_head/account_head_kind.h"
#include "features/purchase_return/purchase_return_model.h"
#include "features/purchases/purchase_kind.h"

struct PurchaseReturnEntityQuery : PurchaseReturnEntity_ {
    static constexpr QueryIntegerProperty<PurchaseReturnEntity> serverId{3};
    static constexpr QueryIntegerProperty<PurchaseReturnEntity> purchase{8};
};

struct PurchaseReturnDocument {
    using Model = PurchaseReturn;
    using Entity = PurchaseReturnEntity;
    static constexpr const char* what = "purchase return";

    static constexpr auto supplier =
        doc::link<SupplierKind>(&PurchaseReturn::supplier, &PurchaseReturnEntity::supplier, "supplier_id", "supplier");
    static constexpr auto branch =
        doc::link<BranchKind>(&PurchaseReturn::branch, &PurchaseReturnEntity::branch, "branch_id", "branch");
    static constexpr auto accountHead = doc::link<AccountHeadKind>(
        &PurchaseReturn::accountHead, &PurchaseReturnEntity::accountHead, "account_head_id", "account_head");
    static constexpr auto purchase =
        doc::link<PurchaseKind>(&PurchaseReturn::purchase, &PurchaseReturnEntity::purchase, "purchase_id", "purchase");
    static constexpr auto invoiceNo = doc::text(&PurchaseReturn::invoiceNo, &PurchaseReturnEntity::invoiceNo, "invoice_no");
    static constexpr auto returnDate = doc::date(&PurchaseReturn::returnDate, &PurchaseReturnEntity::returnDate, "return_date");
    static constexpr auto paidAmount =
        doc::amount(&PurchaseReturn::paidAmount, &PurchaseReturnEntity::paidAmount, "paid_amount");
    static constexpr auto subtotal =
        doc::amount(&PurchaseReturn::subtotal, &PurchaseReturnEntity::subtotal, "subtotal", {"sub_total", "subtotal"});
    static constexpr auto discount = doc::amount(&PurchaseReturn::discount, &PurchaseReturnEntity::discount, "discount");
    static constexpr auto tax = doc::amount(&PurchaseReturn::tax, &PurchaseReturnEntity::tax, "tax", {"tax_total", "tax"});
    static constexpr auto total =
        doc::amount(&PurchaseReturn::total, &PurchaseReturnEntity::total, "total", {"grand_total", "total"});
    static constexpr auto notes = doc::text(&PurchaseReturn::notes, &PurchaseReturnEntity::notes, "notes", {"notes", "note"});
    static constexpr auto items = doc::items<PurchaseReturn>();

    static constexpr auto fields =
        std::tuple{doc::id,    doc::uuid,  doc::shopId, supplier, branch, accountHead, purchase, invoiceNo,
                   returnDate, paidAmount, subtotal,    discount, tax,    total,       notes,    items,
                   doc::updatedAt, doc::deleted, doc::deviceId};
    static constexpr auto pushOrder =
        std::tuple{doc::id,    doc::uuid,  doc::shopId, branch,   supplier, accountHead, purchase, invoiceNo,
                   returnDate, paidAmount, subtotal,    discount, tax,      total,       notes,    items,
                   doc::updatedAt, doc::deleted, doc::deviceId};
    static constexpr auto number = &PurchaseReturnEntity::invoiceNo;
};

struct PurchaseReturnKind
    : doc::DocumentKind<PurchaseReturnDocument, PurchaseReturnEntityQuery, PurchaseReturnItemEntity> {
    static SyncKind kind() { return SyncKind::purchaseReturns; }
    static const data::SyncKindSpec& spec();

    // An accepted upsert: the server's number replaces the local one when it sends one that
    // is not empty.
    static void applyUpsertAnswer(PurchaseReturnEntity& e, const PurchaseReturn& answer) {
        doc::takeServerNumber(e.invoiceNo, answer.invoiceNo);
    }

    // Every stored return (deleted ones too) whose purchase link points to the stored
    // purchase with this uuid: a query on the link.
    static std::vector<PurchaseReturnEntity> returnsOfPurchase(const QString& purchaseUuid) {
        return doc::returnsOf<PurchaseReturnKind, PurchaseKind>(PurchaseReturnEntityQuery::purchase, purchaseUuid);
    }
};
