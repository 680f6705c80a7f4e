#pragma once
// An estimate (quotation) and its lines.
#include "core/objectbox/record_binding.h"
#include "core/objectbox/entities/branch_entity.h"
#include "core/objectbox/entities/customer_entity.h"
#include "core/objectbox/entities/document_line_layout.h"
#include "core/objectbox/entities/product_entity.h"

#include <QString>

#include <cstdint>
#include <optional>

struct EstimateEntity;

struct EstimateItemEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    objectstore::ToOne<EstimateEntity> estimate;
    objectstore::ToOne<ProductEntity> product;
    std::optional<std::int64_t> unitId;  // the line's unit, a plain number
    std::optional<QString> unitName;
    double conversionFactor = 0;
    double quantity = 0;
    double price = 0;
    double taxPercent = 0;
    double taxAmount = 0;
    double discount = 0;
    double total = 0;
};

struct EstimateEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    QString uuid;  // identity shared with the server
    std::optional<std::int64_t> serverId;  // the server's id; none until the server has accepted the record
    std::optional<std::int64_t> shopId;
    objectstore::ToOne<BranchEntity> branch;
    objectstore::ToOne<CustomerEntity> customer;
    std::optional<QString> estimateNo;
    std::int64_t estimateDate = 0;
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double total = 0;
    std::optional<QString> notes;
    bool isConverted = false;
    std::optional<std::int64_t> convertedSaleId;  // the sale made from it, as the server gives it; not a link
    bool synced = false;  // false after a local change, true once pushed or pulled
    bool deleted = false;  // soft deletion: the record stays and lists hide it
    std::int64_t updatedAt = 0;  // time of the last change, ms since the epoch
    std::optional<QString> deviceId;  // the device that wrote the last change
    // The lines whose parent link holds this record's id.
    objectstore::ToMany<EstimateItemEntity> items = objectstore::ToMany<EstimateItemEntity>::backlink(
        2, [](EstimateItemEntity& line) -> objectstore::ToOneBase& { return line.estimate; });
};

template <>
struct EntityBinding<EstimateItemEntity> {
    static constexpr std::uint32_t entityId = 25;
    static constexpr const char* entityName = "EstimateItemEntity";
    static constexpr int slotCount = 13;
    static constexpr auto fields() { return documentLineFields<EstimateItemEntity, &EstimateItemEntity::estimate>(); }
};

template <>
struct EntityBinding<EstimateEntity> {
    static constexpr std::uint32_t entityId = 24;
    static constexpr const char* entityName = "EstimateEntity";
    static constexpr int slotCount = 20;
    static constexpr auto fields() {
        using recordcodec::field;
        return recordcodec::layout(field<&EstimateEntity::id>(1),
                                   field<&EstimateEntity::uuid>(2),
                                   field<&EstimateEntity::serverId>(3),
                                   field<&EstimateEntity::shopId>(4),
                                   field<&EstimateEntity::branch>(5),
                                   field<&EstimateEntity::customer>(6),
                                   field<&EstimateEntity::estimateNo>(7),
                                   field<&EstimateEntity::estimateDate>(8),
                                   field<&EstimateEntity::subtotal>(9),
                                   field<&EstimateEntity::discount>(10),
                                   field<&EstimateEntity::tax>(11),
                                   field<&EstimateEntity::total>(12),
                                   field<&EstimateEntity::notes>(13),
                                   field<&EstimateEntity::isConverted>(14),
                                   field<&EstimateEntity::convertedSaleId>(15),
                                   field<&EstimateEntity::synced>(16),
                                   field<&EstimateEntity::deleted>(17),
                                   field<&EstimateEntity::updatedAt>(18),
                                   field<&EstimateEntity::deviceId>(19));
    }
    static constexpr auto lists() { return std::tuple{&EstimateEntity::items}; }
};

struct EstimateEntity_ {
    static constexpr QueryStringProperty<EstimateEntity> uuid{2};
    static constexpr QueryBooleanProperty<EstimateEntity> synced{16};
    static constexpr QueryBooleanProperty<EstimateEntity> deleted{17};
    static constexpr QueryIntegerProperty<EstimateEntity> updatedAt{18};
};
