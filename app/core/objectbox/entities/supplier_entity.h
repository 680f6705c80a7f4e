#pragma once
// A supplier of the shop as the local store keeps it.
#include "core/objectbox/record_binding.h"

#include <QString>

#include <cstdint>
#include <optional>

struct SupplierEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    QString uuid;  // identity shared with the server
    std::optional<std::int64_t> serverId;  // the server's id; none until the server has accepted the record
    std::optional<std::int64_t> shopId;
    QString name;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> address;
    bool status = false;
    bool synced = false;  // false after a local change, true once pushed or pulled
    bool deleted = false;  // soft deletion: the record stays and lists hide it
    std::int64_t updatedAt = 0;  // time of the last change, ms since the epoch
    QString deviceId;  // the device that wrote the last change
};

template <>
struct EntityBinding<SupplierEntity> {
    static constexpr std::uint32_t entityId = 8;
    static constexpr const char* entityName = "SupplierEntity";
    static constexpr int slotCount = 14;
    static constexpr auto fields() {
        using recordcodec::field;
        return recordcodec::layout(field<&SupplierEntity::id>(1),
                                   field<&SupplierEntity::uuid>(2),
                                   field<&SupplierEntity::serverId>(3),
                                   field<&SupplierEntity::shopId>(4),
                                   field<&SupplierEntity::name>(5),
                                   field<&SupplierEntity::phone>(6),
                                   field<&SupplierEntity::email>(7),
                                   field<&SupplierEntity::address>(8),
                                   field<&SupplierEntity::status>(9),
                                   field<&SupplierEntity::synced>(10),
                                   field<&SupplierEntity::deleted>(11),
                                   field<&SupplierEntity::updatedAt>(12),
                                   field<&SupplierEntity::deviceId>(13));
    }
};

struct SupplierEntity_ {
    static constexpr QueryIntegerProperty<SupplierEntity> id{1};
    static constexpr QueryIntegerProperty<SupplierEntity> serverId{3};
    static constexpr QueryIntegerProperty<SupplierEntity> updatedAt{12};
    static constexpr QueryStringProperty<SupplierEntity> name{5};
    static constexpr QueryStringProperty<SupplierEntity> phone{6};
    static constexpr QueryStringProperty<SupplierEntity> uuid{2};
    static constexpr QueryBooleanProperty<SupplierEntity> synced{10};
    static constexpr QueryBooleanProperty<SupplierEntity> deleted{11};
};
