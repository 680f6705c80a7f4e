#pragma once
// Sale returns as a synchronised kind. Like sales, with the returned sale as a fourth link
// and no numbering of its own: the return's number comes from the form, and the server's
// number replaces it when an accepted push answers with one.
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/sale_return_entity.h"
#include "core/sync/sync_kind.h"
#include "features/sales/sale_kind.h"
#include "features/sales_return/sale_return_model.h"

struct SaleReturnEntityQuery : SaleReturnEntity_ {
    static constexpr QueryIntegerProperty<SaleReturnEntity> serverId{3};
    static constexpr QueryIntegerProperty<SaleReturnEntity> sale{24};
};

struct SaleReturnDocument {
    using Model = SaleReturn;
    using Entity = SaleReturnEntity;
    static constexpr const char* what = "sale return";

    static constexpr auto customer =
        doc::link<CustomerKind>(&SaleReturn::customer, &SaleReturnEntity::customer, "customer_id", "customer");
    static constexpr auto branch = doc::link<BranchKind>(&SaleReturn::branch, &SaleReturnEntity::branch, "branch_id", "branch");
    static constexpr auto accountHead = doc::link<AccountHeadKind>(&SaleReturn::accountHead, &SaleReturnEntity::accountHead,
                                                                   "account_head_id", "account_head");
    static constexpr auto sale = doc::link<SaleKind>(&SaleReturn::sale, &SaleReturnEntity::sale, "sale_id", "sale");
    static constexpr auto invoiceNo = doc::text(&SaleReturn::invoiceNo, &SaleReturnEntity::invoiceNo, "invoice_no");
    static constexpr auto returnDate = doc::date(&SaleReturn::returnDate, &SaleReturnEntity::returnDate, "return_date");
    static constexpr auto paidAmount = doc::amount(&SaleReturn::paidAmount, &SaleReturnEntity::paidAmount, "paid_amount");
    static constexpr auto subtotal =
        doc::amount(&SaleReturn::subtotal, &SaleReturnEntity::subtotal, "subtotal", {"sub_total", "subtotal"});
    static constexpr auto discount = doc::amount(&SaleReturn::discount, &SaleReturnEntity::discount, "discount");
    static constexpr auto tax = doc::amount(&SaleReturn::tax, &SaleReturnEntity::tax, "tax", {"tax_total", "tax"});
    static constexpr auto total =
        doc::amount(&SaleReturn::total, &SaleReturnEntity::total, "total", {"grand_total", "total"});
    static constexpr auto notes = doc::text(&SaleReturn::notes, &SaleReturnEntity::notes, "notes", {"notes", "note"});
    static constexpr auto items = doc::items<SaleReturn>();

    static constexpr auto fields =
        std::tuple{doc::id,    doc::uuid,  doc::shopId, customer, branch,   accountHead, sale,  invoiceNo,
                   returnDate, paidAmount, subtotal,    discount, tax,      total,       notes, items,
                   doc::updatedAt, doc::deleted, doc::deviceId};
    static constexpr auto pushOrder =
        std::tuple{doc::id,    doc::uuid,  doc::shopId, branch,   customer, accountHead, sale,  invoiceNo,
                   returnDate, paidAmount, subtotal,    discount, tax,      total,       notes, items,
                   doc::updatedAt, doc::deleted, doc::deviceId};
    static constexpr auto number = &SaleReturnEntity::invoiceNo;
};

struct SaleReturnKind : doc::DocumentKind<SaleReturnDocument, SaleReturnEntityQuery, SaleReturnItemEntity> {
    static SyncKind kind() { return SyncKind::saleReturns; }
    static const data::SyncKindSpec& spec();

    // An accepted upsert: the server's number replaces the local one, when it sends one.
    static void applyUpsertAnswer(SaleReturnEntity& e, const SaleReturn& answer) {
        doc::takeServerNumber(e.invoiceNo, answer.invoiceNo);
    }

    // Every stored return (deleted ones too) whose sale link points to the stored sale with
    // this uuid.
    static std::vector<SaleReturnEntity> returnsOfSale(const QString& saleUuid) {
        return doc::returnsOf<SaleReturnKind, SaleKind>(SaleReturnEntityQuery::sale, saleUuid);
    }
};
