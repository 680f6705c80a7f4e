#pragma once
// A unit of measure as the local store keeps it.
#include "core/objectbox/record_binding.h"

#include <QString>

#include <cstdint>
#include <optional>

struct UnitEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    QString uuid;  // identity shared with the server
    std::optional<std::int64_t> serverId;  // the server's id; none until the server has accepted the record
    std::optional<std::int64_t> shopId;
    QString code;
    QString name;
    bool status = false;
    bool synced = false;  // false after a local change, true once pushed or pulled
    bool deleted = false;  // soft deletion: the record stays and lists hide it
    std::int64_t updatedAt = 0;  // time of the last change, ms since the epoch
    std::optional<QString> deviceId;  // the device that wrote the last change
};

template <>
struct EntityBinding<UnitEntity> {
    static constexpr std::uint32_t entityId = 6;
    static constexpr const char* entityName = "UnitEntity";
    static constexpr int slotCount = 12;
    static constexpr auto fields() {
        using recordcodec::field;
        return recordcodec::layout(field<&UnitEntity::id>(1),
                                   field<&UnitEntity::uuid>(2),
                                   field<&UnitEntity::serverId>(3),
                                   field<&UnitEntity::shopId>(4),
                                   field<&UnitEntity::code>(5),
                                   field<&UnitEntity::name>(6),
                                   field<&UnitEntity::status>(7),
                                   field<&UnitEntity::synced>(8),
                                   field<&UnitEntity::deleted>(9),
                                   field<&UnitEntity::updatedAt>(10),
                                   field<&UnitEntity::deviceId>(11));
    }
};

struct UnitEntity_ {
    static constexpr QueryStringProperty<UnitEntity> uuid{2};
    static constexpr QueryIntegerProperty<UnitEntity> serverId{3};
    static constexpr QueryBooleanProperty<UnitEntity> synced{8};
    static constexpr QueryBooleanProperty<UnitEntity> deleted{9};
    static constexpr QueryIntegerProperty<UnitEntity> updatedAt{10};
};
