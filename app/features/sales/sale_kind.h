#pragma once
// Sales as a synchronised kind: stored sale and Sale, the number search, the fields a local
// write takes, the push body, the merge of a server sale, and the per-branch invoice
// numbering. The repository, the synchronisation and the list controller are the generic
// ones over this kind.
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/sale_entity.h"
#include "core/sync/sync_kind.h"
#include "features/sales/document_box_access.h"
#include "features/sales/document_numbering.h"
#include "features/sales/sale_model.h"

struct SaleKind : data::DocumentBoxAccess<SaleEntity, SaleEntity_, SaleItemEntity> {
    using Model = Sale;
    using Entity = SaleEntity;
    using Numbers = data::NumberIndex<SaleKind>;

    static SyncKind kind() { return SyncKind::sales; }
    static const data::SyncKindSpec& spec();

    // Live sales newest first; with a search, those whose invoice number contains it (case
    // ignored).
    static QString searchKey(const SaleEntity& e) { return e.invoiceNo.value_or(QString()).toLower(); }

    static Sale toModel(const SaleEntity& e);
    static void applyLocal(SaleEntity& e, const Sale& s, bool isNew);
    static jsonio::Json pushBody(const SaleEntity& e, const QString& deviceId);
    static void applyServer(SaleEntity& e, const Sale& s, bool isNew);

    // Numbering: "INV-B<branch>-00001"; numbers beginning with "OFF" do not count.
    static const data::NumberingRule& numberingRule();
    static std::optional<QString> documentNumber(const SaleEntity& e) { return e.invoiceNo; }
    static void put(SaleEntity& e);
    static void putMany(std::vector<SaleEntity>& records);
};
