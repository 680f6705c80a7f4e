/*
 * Stores an estimate and its lines as two record types tied by one link: each line points to its
 * estimate, and the estimate finds its lines back through that link.
 */
#pragma once
// An estimate (quotation) and its lines.
#include "core/objectbox/entities/customer_entity.h"
#include "core/objectbox/entities/document_entity.h"

// Declared ahead because the line links to the estimate, whose base in turn needs the line's
// member pointer.
struct EstimateEntity;

struct EstimateItemEntity : DocumentLineRecord {
    objectstore::ToOne<EstimateEntity> estimate;
};

struct EstimateEntity : DocumentRecord<EstimateItemEntity, &EstimateItemEntity::estimate> {
    objectstore::ToOne<CustomerEntity> customer;
    std::optional<QString> estimateNo;
    std::int64_t estimateDate = 0;
    bool isConverted = false;
    std::optional<std::int64_t> convertedSaleId;  // the sale made from it, as the server gives it; not a link
};

template <>
struct EntityBinding<EstimateItemEntity>
    : DocumentLineBinding<EstimateItemEntity, &EstimateItemEntity::estimate, 25, "EstimateItemEntity"> {};

template <>
struct EntityBinding<EstimateEntity> : DocumentBinding<EstimateEntity, 24, "EstimateEntity", 20> {
    static constexpr auto fields() {
        // Ids must ascend without overlap: amounts(9) fills 9 to 13, state(16) fills 16 to 19,
        // hence 20 slots counting slot 0.
        return std::tuple_cat(head(),
                              own(field<&EstimateEntity::customer>(6), field<&EstimateEntity::estimateNo>(7),
                                  field<&EstimateEntity::estimateDate>(8)),
                              amounts(9),
                              own(field<&EstimateEntity::isConverted>(14), field<&EstimateEntity::convertedSaleId>(15)),
                              state(16));
    }
};

// The 16 must match state(16) above, or queries read other properties.
struct EstimateEntity_ : DocumentProperties<EstimateEntity, 16> {};
