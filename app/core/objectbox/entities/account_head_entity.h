#pragma once
// A ledger account head as the local store keeps it.
#include "core/objectbox/record_binding.h"

#include <QString>

#include <cstdint>
#include <optional>

struct AccountHeadEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    QString uuid;  // identity shared with the server
    std::optional<std::int64_t> serverId;  // the server's id; none until the server has accepted the record
    std::int64_t shopId = 0;
    QString name;
    QString type;
    bool status = false;
    bool synced = false;  // false after a local change, true once pushed or pulled
    bool deleted = false;  // soft deletion: the record stays and lists hide it
    std::int64_t updatedAt = 0;  // time of the last change, ms since the epoch
    QString deviceId;  // the device that wrote the last change
};

template <>
struct EntityBinding<AccountHeadEntity> {
    static constexpr std::uint32_t entityId = 15;
    static constexpr const char* entityName = "AccountHeadEntity";
    static constexpr int slotCount = 12;
    static constexpr auto fields() {
        using recordcodec::field;
        return recordcodec::layout(field<&AccountHeadEntity::id>(1),
                                   field<&AccountHeadEntity::uuid>(2),
                                   field<&AccountHeadEntity::serverId>(3),
                                   field<&AccountHeadEntity::shopId>(4),
                                   field<&AccountHeadEntity::name>(5),
                                   field<&AccountHeadEntity::type>(6),
                                   field<&AccountHeadEntity::status>(7),
                                   field<&AccountHeadEntity::synced>(8),
                                   field<&AccountHeadEntity::deleted>(9),
                                   field<&AccountHeadEntity::updatedAt>(10),
                                   field<&AccountHeadEntity::deviceId>(11));
    }
};

struct AccountHeadEntity_ {
    static constexpr QueryIntegerProperty<AccountHeadEntity> id{1};
    static constexpr QueryIntegerProperty<AccountHeadEntity> serverId{3};
    static constexpr QueryIntegerProperty<AccountHeadEntity> updatedAt{10};
    static constexpr QueryStringProperty<AccountHeadEntity> name{5};
    static constexpr QueryStringProperty<AccountHeadEntity> uuid{2};
    static constexpr QueryBooleanProperty<AccountHeadEntity> synced{8};
    static constexpr QueryBooleanProperty<AccountHeadEntity> deleted{9};
};
