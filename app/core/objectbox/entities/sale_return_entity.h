#pragma once
// A return of goods from a sale, with its lines.
#include "core/objectbox/record_binding.h"
#include "core/objectbox/entities/sale_entity.h"

#include <QString>

#include <cstdint>
#include <optional>

struct SaleReturnEntity;

struct SaleReturnItemEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    objectstore::ToOne<SaleReturnEntity> saleReturn;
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

struct SaleReturnEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    QString uuid;  // identity shared with the server
    std::optional<std::int64_t> serverId;  // the server's id; none until the server has accepted the record
    std::optional<std::int64_t> shopId;
    objectstore::ToOne<BranchEntity> branch;
    std::int64_t returnDate = 0;
    objectstore::ToOne<AccountHeadEntity> accountHead;
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double total = 0;
    std::optional<QString> notes;
    bool synced = false;  // false after a local change, true once pushed or pulled
    bool deleted = false;  // soft deletion: the record stays and lists hide it
    std::int64_t updatedAt = 0;  // time of the last change, ms since the epoch
    std::optional<QString> deviceId;  // the device that wrote the last change
    objectstore::ToOne<CustomerEntity> customer;
    std::optional<QString> invoiceNo;
    double paidAmount = 0;
    objectstore::ToOne<SaleEntity> sale;
    // The lines whose parent link holds this record's id.
    objectstore::ToMany<SaleReturnItemEntity> items = objectstore::ToMany<SaleReturnItemEntity>::backlink(
        2, [](SaleReturnItemEntity& line) -> objectstore::ToOneBase& { return line.saleReturn; });
};

template <>
struct EntityBinding<SaleReturnItemEntity> {
    static constexpr std::uint32_t entityId = 21;
    static constexpr const char* entityName = "SaleReturnItemEntity";
    static constexpr int slotCount = 16;
    static constexpr auto fields() {
        return documentLineFields<SaleReturnItemEntity, &SaleReturnItemEntity::saleReturn>();
    }
};

template <>
struct EntityBinding<SaleReturnEntity> {
    static constexpr std::uint32_t entityId = 20;
    static constexpr const char* entityName = "SaleReturnEntity";
    static constexpr int slotCount = 25;
    static constexpr auto fields() {
        using recordcodec::field;
        return recordcodec::layout(field<&SaleReturnEntity::id>(1),
                                   field<&SaleReturnEntity::uuid>(2),
                                   field<&SaleReturnEntity::serverId>(3),
                                   field<&SaleReturnEntity::shopId>(4),
                                   field<&SaleReturnEntity::branch>(5),
                                   field<&SaleReturnEntity::returnDate>(8),
                                   field<&SaleReturnEntity::accountHead>(9),
                                   field<&SaleReturnEntity::subtotal>(12),
                                   field<&SaleReturnEntity::discount>(13),
                                   field<&SaleReturnEntity::tax>(14),
                                   field<&SaleReturnEntity::total>(15),
                                   field<&SaleReturnEntity::notes>(16),
                                   field<&SaleReturnEntity::synced>(17),
                                   field<&SaleReturnEntity::deleted>(18),
                                   field<&SaleReturnEntity::updatedAt>(19),
                                   field<&SaleReturnEntity::deviceId>(20),
                                   field<&SaleReturnEntity::customer>(21),
                                   field<&SaleReturnEntity::invoiceNo>(22),
                                   field<&SaleReturnEntity::paidAmount>(23),
                                   field<&SaleReturnEntity::sale>(24));
    }
    static constexpr auto lists() { return std::tuple{&SaleReturnEntity::items}; }
};

struct SaleReturnEntity_ {
    static constexpr QueryStringProperty<SaleReturnEntity> uuid{2};
    static constexpr QueryBooleanProperty<SaleReturnEntity> synced{17};
    static constexpr QueryBooleanProperty<SaleReturnEntity> deleted{18};
    static constexpr QueryIntegerProperty<SaleReturnEntity> updatedAt{19};
};
