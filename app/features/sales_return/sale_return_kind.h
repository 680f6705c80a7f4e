#pragma once
// Sale returns as a synchronised kind. Like sales, with the returned sale as a fourth link
// and no numbering of its own: the return's number comes from the form, and the server's
// number replaces it when an accepted push answers with one.
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/sale_return_entity.h"
#include "core/sync/sync_kind.h"
#include "features/sales/document_box_access.h"
#include "features/sales_return/sale_return_model.h"

struct SaleReturnEntityQuery : SaleReturnEntity_ {
    static constexpr QueryIntegerProperty<SaleReturnEntity> serverId{3};
};

struct SaleReturnKind : data::DocumentBoxAccess<SaleReturnEntity, SaleReturnEntityQuery, SaleReturnItemEntity> {
    using Model = SaleReturn;
    using Entity = SaleReturnEntity;

    static SyncKind kind() { return SyncKind::saleReturns; }
    static const data::SyncKindSpec& spec();

    static QString searchKey(const SaleReturnEntity& e) { return e.invoiceNo.value_or(QString()).toLower(); }

    static SaleReturn toModel(const SaleReturnEntity& e);
    static void applyLocal(SaleReturnEntity& e, const SaleReturn& r, bool isNew);
    static jsonio::Json pushBody(const SaleReturnEntity& e, const QString& deviceId);
    static void applyServer(SaleReturnEntity& e, const SaleReturn& r, bool isNew);
    // An accepted upsert: the server's number replaces the local one, when it sends one.
    static void applyUpsertAnswer(SaleReturnEntity& e, const SaleReturn& answer);

    // Every stored return (deleted ones too) whose sale link points to the stored sale with
    // this uuid.
    static std::vector<SaleReturnEntity> returnsOfSale(const QString& saleUuid);
};
