#pragma once
// Estimates as a synchronised kind, with their per-branch numbering ("EST-B"). The
// repository, synchronisation and list controller are the generic ones over this kind.
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/estimate_entity.h"
#include "core/sync/sync_kind.h"
#include "features/estimates/estimate_model.h"
#include "features/sales/document_box_access.h"
#include "features/sales/document_numbering.h"

struct EstimateEntityQuery : EstimateEntity_ {
    static constexpr QueryIntegerProperty<EstimateEntity> serverId{3};
};

struct EstimateKind : data::DocumentBoxAccess<EstimateEntity, EstimateEntityQuery, EstimateItemEntity> {
    using Model = Estimate;
    using Entity = EstimateEntity;
    using Numbers = data::NumberIndex<EstimateKind>;

    static SyncKind kind() { return SyncKind::estimates; }
    static const data::SyncKindSpec& spec();

    static QString searchKey(const EstimateEntity& e) { return e.estimateNo.value_or(QString()).toLower(); }

    static Estimate toModel(const EstimateEntity& e);
    static void applyLocal(EstimateEntity& e, const Estimate& m, bool isNew);
    static jsonio::Json pushBody(const EstimateEntity& e, const QString& deviceId);
    static void applyServer(EstimateEntity& e, const Estimate& m, bool isNew);

    // Numbering: "EST-B<branch>-00001"; numbers beginning with "OFF" count too.
    static const data::NumberingRule& numberingRule();
    static std::optional<QString> documentNumber(const EstimateEntity& e) { return e.estimateNo; }
    static void put(EstimateEntity& e);
    static void putMany(std::vector<EstimateEntity>& records);
};
