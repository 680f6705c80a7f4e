#pragma once
// One extra selling unit of a product, reached only through the product's multiUnits list.
#include "core/objectbox/record_binding.h"
#include "core/objectbox/entities/unit_entity.h"

#include <QString>

#include <cstdint>
#include <optional>

struct ProductMultiUnitEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    std::int64_t productId = 0;  // the owner's id as known when built; not a link
    objectstore::ToOne<UnitEntity> unit;
    double conversionFactor = 0;
    std::optional<double> salePrice;
    std::optional<double> purchasePrice;
};

template <>
struct EntityBinding<ProductMultiUnitEntity> {
    static constexpr std::uint32_t entityId = 7;
    static constexpr const char* entityName = "ProductMultiUnitEntity";
    static constexpr int slotCount = 8;
    static constexpr auto fields() {
        using recordcodec::field;
        return recordcodec::layout(field<&ProductMultiUnitEntity::id>(1),
                                   field<&ProductMultiUnitEntity::productId>(2),
                                   field<&ProductMultiUnitEntity::unit>(3),
                                   field<&ProductMultiUnitEntity::conversionFactor>(4),
                                   field<&ProductMultiUnitEntity::salePrice>(5),
                                   field<&ProductMultiUnitEntity::purchasePrice>(6));
    }
};
