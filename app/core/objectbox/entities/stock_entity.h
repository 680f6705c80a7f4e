#pragma once
// A stock row. Part of the stored model; no flow of the program writes one.
#include "core/objectbox/record_binding.h"

#include <QString>

#include <cstdint>
#include <optional>

struct StockEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    std::int64_t productId = 0;  // a plain number, not a link
    std::int64_t branchId = 0;  // a plain number, not a link
    std::optional<std::int64_t> shopId;
    double quantity = 0;
    std::optional<QString> productName;
    std::optional<QString> sku;
    std::optional<QString> barcode;
    std::optional<QString> categoryName;
    std::int64_t updatedAt = 0;  // time of the last change, ms since the epoch
    bool synced = false;  // false after a local change, true once pushed or pulled
    bool deleted = false;  // soft deletion: the record stays and lists hide it
    std::optional<QString> deviceId;  // the device that wrote the last change
};

template <>
struct EntityBinding<StockEntity> {
    static constexpr std::uint32_t entityId = 14;
    static constexpr const char* entityName = "StockEntity";
    static constexpr int slotCount = 14;
    static constexpr auto fields() {
        using recordcodec::field;
        return recordcodec::layout(field<&StockEntity::id>(1),
                                   field<&StockEntity::productId>(2),
                                   field<&StockEntity::branchId>(3),
                                   field<&StockEntity::shopId>(4),
                                   field<&StockEntity::quantity>(5),
                                   field<&StockEntity::productName>(6),
                                   field<&StockEntity::sku>(7),
                                   field<&StockEntity::barcode>(8),
                                   field<&StockEntity::categoryName>(9),
                                   field<&StockEntity::updatedAt>(10),
                                   field<&StockEntity::synced>(11),
                                   field<&StockEntity::deleted>(12),
                                   field<&StockEntity::deviceId>(13));
    }
};
