#pragma once
// A branch of the shop as the local store keeps it.
#include "core/objectbox/record_binding.h"

#include <QString>

#include <cstdint>
#include <optional>

struct BranchEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    QString uuid;  // identity shared with the server
    std::optional<std::int64_t> serverId;  // the server's id; none until the server has accepted the record
    std::int64_t shopId = 0;
    QString name;
    std::optional<QString> address;
    std::optional<QString> phone;
    bool status = false;
    bool synced = false;  // false after a local change, true once pushed or pulled
    bool deleted = false;  // soft deletion: the record stays and lists hide it
    std::int64_t updatedAt = 0;  // time of the last change, ms since the epoch
    QString deviceId;  // the device that wrote the last change
};

template <>
struct EntityBinding<BranchEntity> {
    static constexpr std::uint32_t entityId = 9;
    static constexpr const char* entityName = "BranchEntity";
    static constexpr int slotCount = 13;
    static constexpr auto fields() {
        using recordcodec::field;
        return recordcodec::layout(field<&BranchEntity::id>(1),
                                   field<&BranchEntity::uuid>(2),
                                   field<&BranchEntity::serverId>(3),
                                   field<&BranchEntity::name>(4),
                                   field<&BranchEntity::address>(5),
                                   field<&BranchEntity::phone>(6),
                                   field<&BranchEntity::synced>(7),
                                   field<&BranchEntity::deleted>(8),
                                   field<&BranchEntity::updatedAt>(9),
                                   field<&BranchEntity::deviceId>(10),
                                   field<&BranchEntity::shopId>(11),
                                   field<&BranchEntity::status>(12));
    }
};

struct BranchEntity_ {
    static constexpr QueryIntegerProperty<BranchEntity> id{1};
    static constexpr QueryIntegerProperty<BranchEntity> serverId{3};
    static constexpr QueryIntegerProperty<BranchEntity> updatedAt{9};
    static constexpr QueryStringProperty<BranchEntity> name{4};
    static constexpr QueryStringProperty<BranchEntity> uuid{2};
    static constexpr QueryBooleanProperty<BranchEntity> synced{7};
    static constexpr QueryBooleanProperty<BranchEntity> deleted{8};
};
