#pragma once
// Sales as a synchronised kind: the table of a sale's fields (model reader and writer, push
// body, store conversions, all from the document machinery), the number search and the
// per-branch invoice numbering. The repository, the synchronisation and the list controller
// are the generic ones over this kind.
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/sale_entity.h"
#include "core/sync/sync_kind.h"
#include "features/account_head/account_head_kind.h"
#include "features/branches/branch_kind.h"
#include "features/customers/customer_kind.h"
#include "features/sales/document_kind.h"
#include "features/sales/sale_model.h"

struct SaleDocument {
    using Model = Sale;
    using Entity = SaleEntity;
    static constexpr const char* what = "sale";

    static constexpr auto customer = doc::link<CustomerKind>(&Sale::customer, &SaleEntity::customer, "customer_id", "customer");
    static constexpr auto branch = doc::link<BranchKind>(&Sale::branch, &SaleEntity::branch, "branch_id", "branch");
    static constexpr auto accountHead =
        doc::link<AccountHeadKind>(&Sale::accountHead, &SaleEntity::accountHead, "account_head_id", "account_head");
    static constexpr auto invoiceNo = doc::text(&Sale::invoiceNo, &SaleEntity::invoiceNo, "invoice_no");
    static constexpr auto saleDate = doc::date(&Sale::saleDate, &SaleEntity::saleDate, "sale_date");
    static constexpr auto paidAmount = doc::amount(&Sale::paidAmount, &SaleEntity::paidAmount, "paid_amount");
    static constexpr auto subtotal = doc::amount(&Sale::subtotal, &SaleEntity::subtotal, "subtotal", {"sub_total", "subtotal"});
    static constexpr auto discount = doc::amount(&Sale::discount, &SaleEntity::discount, "discount");
    static constexpr auto tax = doc::amount(&Sale::tax, &SaleEntity::tax, "tax", {"tax_total", "tax"});
    static constexpr auto total = doc::amount(&Sale::total, &SaleEntity::total, "total", {"grand_total", "total"});
    static constexpr auto notes = doc::text(&Sale::notes, &SaleEntity::notes, "notes", {"notes", "note"});
    static constexpr auto items = doc::items<Sale>();

    static constexpr auto fields =
        std::tuple{doc::id,   doc::uuid, doc::shopId, customer, branch,   accountHead, invoiceNo,  saleDate,  paidAmount,
                   subtotal,  discount,  tax,         total,    notes,    items,       doc::updatedAt, doc::deleted, doc::deviceId};
    static constexpr auto pushOrder =
        std::tuple{doc::id,   doc::uuid, doc::shopId, branch, customer, accountHead, invoiceNo,  saleDate,  paidAmount,
                   subtotal,  discount,  tax,         total,  notes,    items,       doc::updatedAt, doc::deleted, doc::deviceId};
    static constexpr auto number = &SaleEntity::invoiceNo;
    static constexpr auto party = &SaleEntity::customer;

    // Numbering: "INV-B<branch>-00001"; numbers beginning with "OFF" do not count.
    static const data::NumberingRule& numberingRule();
};

struct SaleKind : doc::DocumentKind<SaleDocument, SaleEntity_, SaleItemEntity> {
    static SyncKind kind() { return SyncKind::sales; }
    static const data::SyncKindSpec& spec();
};
