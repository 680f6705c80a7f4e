#pragma once
// A sale and its lines as the local store keeps them. The lines are the SaleItemEntity
// records whose sale link holds the sale's id.
#include "core/objectbox/record_binding.h"
#include "core/objectbox/entities/account_head_entity.h"
#include "core/objectbox/entities/branch_entity.h"
#include "core/objectbox/entities/customer_entity.h"
#include "core/objectbox/entities/document_line_layout.h"
#include "core/objectbox/entities/product_entity.h"

#include <QString>

#include <cstdint>
#include <optional>

struct SaleEntity;

struct SaleItemEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    objectstore::ToOne<SaleEntity> sale;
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

struct SaleEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    QString uuid;  // identity shared with the server
    std::optional<std::int64_t> serverId;  // the server's id; none until the server has accepted the record
    std::optional<std::int64_t> shopId;
    objectstore::ToOne<BranchEntity> branch;
    objectstore::ToOne<CustomerEntity> customer;
    std::optional<QString> invoiceNo;
    std::int64_t saleDate = 0;
    objectstore::ToOne<AccountHeadEntity> accountHead;
    double paidAmount = 0;
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double total = 0;
    std::optional<QString> notes;
    bool synced = false;  // false after a local change, true once pushed or pulled
    bool deleted = false;  // soft deletion: the record stays and lists hide it
    std::int64_t updatedAt = 0;  // time of the last change, ms since the epoch
    std::optional<QString> deviceId;  // the device that wrote the last change
    // The lines whose parent link holds this record's id.
    objectstore::ToMany<SaleItemEntity> items = objectstore::ToMany<SaleItemEntity>::backlink(
        2, [](SaleItemEntity& line) -> objectstore::ToOneBase& { return line.sale; });
};

template <>
struct EntityBinding<SaleItemEntity> {
    static constexpr std::uint32_t entityId = 19;
    static constexpr const char* entityName = "SaleItemEntity";
    static constexpr int slotCount = 13;
    static constexpr auto fields() { return documentLineFields<SaleItemEntity, &SaleItemEntity::sale>(); }
};

template <>
struct EntityBinding<SaleEntity> {
    static constexpr std::uint32_t entityId = 18;
    static constexpr const char* entityName = "SaleEntity";
    static constexpr int slotCount = 23;
    static constexpr auto fields() {
        using recordcodec::field;
        return recordcodec::layout(field<&SaleEntity::id>(1),
                                   field<&SaleEntity::uuid>(2),
                                   field<&SaleEntity::serverId>(3),
                                   field<&SaleEntity::shopId>(4),
                                   field<&SaleEntity::branch>(5),
                                   field<&SaleEntity::customer>(6),
                                   field<&SaleEntity::invoiceNo>(9),
                                   field<&SaleEntity::saleDate>(10),
                                   field<&SaleEntity::accountHead>(11),
                                   field<&SaleEntity::paidAmount>(13),
                                   field<&SaleEntity::subtotal>(14),
                                   field<&SaleEntity::discount>(15),
                                   field<&SaleEntity::tax>(16),
                                   field<&SaleEntity::total>(17),
                                   field<&SaleEntity::notes>(18),
                                   field<&SaleEntity::synced>(19),
                                   field<&SaleEntity::deleted>(20),
                                   field<&SaleEntity::updatedAt>(21),
                                   field<&SaleEntity::deviceId>(22));
    }
    static constexpr auto lists() { return std::tuple{&SaleEntity::items}; }
};

struct SaleEntity_ {
    static constexpr QueryStringProperty<SaleEntity> uuid{2};
    static constexpr QueryIntegerProperty<SaleEntity> serverId{3};
    static constexpr QueryBooleanProperty<SaleEntity> synced{19};
    static constexpr QueryBooleanProperty<SaleEntity> deleted{20};
    static constexpr QueryIntegerProperty<SaleEntity> updatedAt{21};
};
