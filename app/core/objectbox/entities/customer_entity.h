#pragma once
// A customer of the shop as the local store keeps it.
#include "core/objectbox/record_binding.h"

#include <QString>

#include <cstdint>
#include <optional>

struct CustomerEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    QString uuid;  // identity shared with the server
    std::optional<std::int64_t> serverId;  // the server's id; none until the server has accepted the record
    std::optional<std::int64_t> shopId;
    QString name;
    QString phone;
    std::optional<QString> email;
    bool synced = false;  // false after a local change, true once pushed or pulled
    bool deleted = false;  // soft deletion: the record stays and lists hide it
    std::int64_t updatedAt = 0;  // time of the last change, ms since the epoch
    QString deviceId;  // the device that wrote the last change
};

template <>
struct EntityBinding<CustomerEntity> {
    static constexpr std::uint32_t entityId = 4;
    static constexpr const char* entityName = "CustomerEntity";
    static constexpr int slotCount = 12;
    static constexpr auto fields() {
        using recordcodec::field;
        return recordcodec::layout(field<&CustomerEntity::id>(1),
                                   field<&CustomerEntity::serverId>(2),
                                   field<&CustomerEntity::name>(3),
                                   field<&CustomerEntity::phone>(4),
                                   field<&CustomerEntity::email>(5),
                                   field<&CustomerEntity::synced>(6),
                                   field<&CustomerEntity::updatedAt>(7),
                                   field<&CustomerEntity::uuid>(8),
                                   field<&CustomerEntity::deleted>(9),
                                   field<&CustomerEntity::deviceId>(10),
                                   field<&CustomerEntity::shopId>(11));
    }
};

struct CustomerEntity_ {
    static constexpr QueryIntegerProperty<CustomerEntity> id{1};
    static constexpr QueryIntegerProperty<CustomerEntity> serverId{2};
    static constexpr QueryIntegerProperty<CustomerEntity> updatedAt{7};
    static constexpr QueryStringProperty<CustomerEntity> name{3};
    static constexpr QueryStringProperty<CustomerEntity> phone{4};
    static constexpr QueryStringProperty<CustomerEntity> uuid{8};
    static constexpr QueryBooleanProperty<CustomerEntity> synced{6};
    static constexpr QueryBooleanProperty<CustomerEntity> deleted{9};
};
