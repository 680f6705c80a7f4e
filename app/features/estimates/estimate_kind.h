/*
 * EstimateDocument pairs each listed model member with its entity member and field name.
 * DocumentKind receives that table together with the query type and the line entity, and
 * EstimateKind adds the kind's identity and names. The same table serves the JSON conversion of
 * the model.
 */
#pragma once
// Estimates as a synchronised kind, with their per-branch numbering ("EST-B"): the table of an
// estimate's fields on the document machinery. The repository, synchronisation and list
// controller are the generic ones over this kind.
#include "core/data/sync_kind_spec.h"
#include "core/objectbox/entities/estimate_entity.h"
#include "core/sync/sync_kind.h"
#include "features/branches/branch_kind.h"
#include "features/customers/customer_kind.h"
#include "features/estimates/estimate_model.h"
#include "features/sales/document_kind.h"

// Inherits the query members of EstimateEntity_. The serverId declared here hides an inherited one
// of that name, so code given this type uses this property.
struct EstimateEntityQuery : EstimateEntity_ {
    static constexpr QueryIntegerProperty<EstimateEntity> serverId{3};
};

struct EstimateDocument {
    using Model = Estimate;
    using Entity = EstimateEntity;
    static constexpr const char* what = "estimate";

    static constexpr auto customer =
        doc::link<CustomerKind>(&Estimate::customer, &EstimateEntity::customer, "customer_id", "customer");
    static constexpr auto branch = doc::link<BranchKind>(&Estimate::branch, &EstimateEntity::branch, "branch_id", "branch");
    static constexpr auto estimateNo = doc::text(&Estimate::estimateNo, &EstimateEntity::estimateNo, "estimate_no");
    static constexpr auto estimateDate = doc::date(&Estimate::estimateDate, &EstimateEntity::estimateDate, "estimate_date");
    static constexpr auto subtotal =
        doc::amount(&Estimate::subtotal, &EstimateEntity::subtotal, "subtotal", {"sub_total", "subtotal"});
    static constexpr auto discount = doc::amount(&Estimate::discount, &EstimateEntity::discount, "discount");
    static constexpr auto tax = doc::amount(&Estimate::tax, &EstimateEntity::tax, "tax", {"tax_total", "tax"});
    static constexpr auto total = doc::amount(&Estimate::total, &EstimateEntity::total, "total", {"grand_total", "total"});
    static constexpr auto notes = doc::text(&Estimate::notes, &EstimateEntity::notes, "notes", {"notes", "note"});
    static constexpr auto items = doc::items<Estimate>();
    static constexpr auto isConverted = doc::flag(&Estimate::isConverted, &EstimateEntity::isConverted, "is_converted");
    static constexpr auto convertedSaleId =
        doc::idValue(&Estimate::convertedSaleId, &EstimateEntity::convertedSaleId, "converted_sale_id");

    // The entries must be declared above this tuple, since their types are deduced from their
    // initialisers.
    static constexpr auto fields =
        std::tuple{doc::id, doc::uuid, doc::shopId, customer, branch, estimateNo, estimateDate, subtotal, discount, tax,
                   total,   notes,     items,       isConverted, convertedSaleId, doc::updatedAt, doc::deleted, doc::deviceId};
    // Holds the same entries as fields in another order: branch comes before customer, and items
    // follow the conversion marks. The tuples are independent, so an entry added to one does not
    // appear in the other.
    static constexpr auto pushOrder =
        std::tuple{doc::id, doc::uuid, doc::shopId, branch, customer, estimateNo, estimateDate, subtotal, discount, tax,
                   total,   notes,     isConverted, convertedSaleId, items, doc::updatedAt, doc::deleted, doc::deviceId};
    // Points into the stored entity, not the model, where the same member is optional text.
    static constexpr auto number = &EstimateEntity::estimateNo;

    // Numbering: "EST-B<branch>-00001"; numbers beginning with "OFF" count too.
    static const data::NumberingRule& numberingRule();
};

// Passes itself nowhere to its base: what is particular to estimates reaches DocumentKind through
// the three template arguments.
struct EstimateKind : doc::DocumentKind<EstimateDocument, EstimateEntityQuery, EstimateItemEntity> {
    static SyncKind kind() { return SyncKind::estimates; }
    static const data::SyncKindSpec& spec();
};
