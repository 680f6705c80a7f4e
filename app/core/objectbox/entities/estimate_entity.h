#pragma once
// An estimate (quotation) and its lines.
#include "core/objectbox/entities/customer_entity.h"
#include "core/objectbox/entities/document_entity.h"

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
struct EntityBinding<EstimateItemEntity> {
    static constexpr std::uint32_t entityId = 25;
    static constexpr const char* entityName = "EstimateItemEntity";
    static constexpr int slotCount = 13;
    static constexpr auto fields() { return documentlayout::lines<EstimateItemEntity, &EstimateItemEntity::estimate>(); }
};

template <>
struct EntityBinding<EstimateEntity> {
    static constexpr std::uint32_t entityId = 24;
    static constexpr const char* entityName = "EstimateEntity";
    static constexpr int slotCount = 20;
    static constexpr auto fields() {
        using E = EstimateEntity;
        using recordcodec::field;
        return std::tuple_cat(documentlayout::head<E>(),
                              recordcodec::layout(field<&E::customer>(6), field<&E::estimateNo>(7), field<&E::estimateDate>(8)),
                              documentlayout::amounts<E>(9),
                              recordcodec::layout(field<&E::isConverted>(14), field<&E::convertedSaleId>(15)),
                              documentlayout::state<E>(16));
    }
    static constexpr auto lists() { return std::tuple{&EstimateEntity::items}; }
};

struct EstimateEntity_ : DocumentProperties<EstimateEntity, 16> {};
