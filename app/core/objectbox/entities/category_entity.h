#pragma once
// A product category as the local store keeps it; its names per language live in
// translationsJson (a compact JSON object from language code to name).
#include "core/objectbox/record_binding.h"

#include <QString>

#include <cstdint>
#include <optional>

struct CategoryEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    QString uuid;  // identity shared with the server
    std::optional<std::int64_t> serverId;  // the server's id; none until the server has accepted the record
    std::optional<std::int64_t> shopId;
    bool status = false;
    QString translationsJson;  // names by language as compact JSON: {"en": "Rice"}
    bool synced = false;  // false after a local change, true once pushed or pulled
    bool deleted = false;  // soft deletion: the record stays and lists hide it
    std::int64_t updatedAt = 0;  // time of the last change, ms since the epoch
    std::optional<QString> deviceId;  // the device that wrote the last change
};

template <>
struct EntityBinding<CategoryEntity> {
    static constexpr std::uint32_t entityId = 5;
    static constexpr const char* entityName = "CategoryEntity";
    static constexpr int slotCount = 13;
    static constexpr auto fields() {
        using recordcodec::field;
        return recordcodec::layout(field<&CategoryEntity::id>(1),
                                   field<&CategoryEntity::uuid>(2),
                                   field<&CategoryEntity::serverId>(3),
                                   field<&CategoryEntity::status>(5),
                                   field<&CategoryEntity::translationsJson>(6),
                                   field<&CategoryEntity::synced>(7),
                                   field<&CategoryEntity::deleted>(8),
                                   field<&CategoryEntity::updatedAt>(9),
                                   field<&CategoryEntity::deviceId>(10),
                                   field<&CategoryEntity::shopId>(11));
    }
};

struct CategoryEntity_ {
    static constexpr QueryStringProperty<CategoryEntity> uuid{2};
    static constexpr QueryIntegerProperty<CategoryEntity> serverId{3};
    static constexpr QueryBooleanProperty<CategoryEntity> synced{7};
    static constexpr QueryBooleanProperty<CategoryEntity> deleted{8};
    static constexpr QueryIntegerProperty<CategoryEntity> updatedAt{9};
};
