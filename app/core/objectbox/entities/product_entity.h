#pragma once
// A product as the local store keeps it: prices, tax rate, names per language in
// translationsJson, links to its category and base unit, and its extra units of sale.
#include "core/objectbox/record_binding.h"
#include "core/objectbox/entities/category_entity.h"
#include "core/objectbox/entities/unit_entity.h"
#include "core/objectbox/entities/product_multi_unit_entity.h"

#include <QString>

#include <cstdint>
#include <optional>

struct ProductEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    QString uuid;  // identity shared with the server
    std::optional<std::int64_t> serverId;  // the server's id; none until the server has accepted the record
    std::optional<std::int64_t> shopId;
    std::optional<QString> sku;
    std::optional<QString> barcode;
    double purchasePrice = 0;
    double salePrice = 0;
    double taxPercent = 0;
    bool status = false;
    objectstore::ToOne<CategoryEntity> category;
    objectstore::ToOne<UnitEntity> unit;
    // The product's extra units of sale, a standalone relation.
    objectstore::ToMany<ProductMultiUnitEntity> multiUnits = objectstore::ToMany<ProductMultiUnitEntity>::relation(3);
    QString translationsJson;  // names by language as compact JSON: {"en": "Rice"}
    bool synced = false;  // false after a local change, true once pushed or pulled
    bool deleted = false;  // soft deletion: the record stays and lists hide it
    std::int64_t updatedAt = 0;  // time of the last change, ms since the epoch
    std::optional<QString> deviceId;  // the device that wrote the last change
};

template <>
struct EntityBinding<ProductEntity> {
    static constexpr std::uint32_t entityId = 13;
    static constexpr const char* entityName = "ProductEntity";
    static constexpr int slotCount = 19;
    static constexpr auto fields() {
        using recordcodec::field;
        return recordcodec::layout(field<&ProductEntity::id>(1),
                                   field<&ProductEntity::uuid>(2),
                                   field<&ProductEntity::serverId>(3),
                                   field<&ProductEntity::shopId>(4),
                                   field<&ProductEntity::sku>(5),
                                   field<&ProductEntity::barcode>(6),
                                   field<&ProductEntity::purchasePrice>(7),
                                   field<&ProductEntity::salePrice>(8),
                                   field<&ProductEntity::taxPercent>(9),
                                   field<&ProductEntity::status>(10),
                                   field<&ProductEntity::category>(11),
                                   field<&ProductEntity::unit>(12),
                                   field<&ProductEntity::translationsJson>(14),
                                   field<&ProductEntity::synced>(15),
                                   field<&ProductEntity::deleted>(16),
                                   field<&ProductEntity::updatedAt>(17),
                                   field<&ProductEntity::deviceId>(18));
    }
    static constexpr auto lists() { return std::tuple{&ProductEntity::multiUnits}; }
};

struct ProductEntity_ {
    static constexpr QueryStringProperty<ProductEntity> uuid{2};
    static constexpr QueryIntegerProperty<ProductEntity> serverId{3};
    static constexpr QueryIntegerProperty<ProductEntity> category{11}; // the link's target id (indexed)
    static constexpr QueryBooleanProperty<ProductEntity> synced{15};
    static constexpr QueryBooleanProperty<ProductEntity> deleted{16};
    static constexpr QueryIntegerProperty<ProductEntity> updatedAt{17};
};
