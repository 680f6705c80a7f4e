#pragma once
// A purchase from a supplier and its lines.
#include "core/objectbox/record_binding.h"
#include "core/objectbox/entities/branch_entity.h"
#include "core/objectbox/entities/product_entity.h"
#include "core/objectbox/entities/supplier_entity.h"

#include <QString>

#include <cstdint>
#include <optional>

struct PurchaseEntity;

struct PurchaseItemEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    objectstore::ToOne<PurchaseEntity> purchase;
    objectstore::ToOne<ProductEntity> product;
    std::optional<std::int64_t> unitId;  // the line's unit, a plain number
    std::optional<QString> unitName;
    double conversionFactor = 0;
    double qty = 0;
    double price = 0;
    double taxPercent = 0;
    double taxAmount = 0;
    double discount = 0;
    double total = 0;
};

struct PurchaseEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    QString uuid;  // identity shared with the server
    std::optional<std::int64_t> serverId;  // the server's id; none until the server has accepted the record
    std::optional<std::int64_t> shopId;
    objectstore::ToOne<BranchEntity> branch;
    objectstore::ToOne<SupplierEntity> supplier;
    std::optional<QString> invoiceNo;
    std::int64_t purchaseDate = 0;
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double total = 0;
    double paid = 0;  // amount paid on the purchase
    std::optional<QString> notes;
    // The lines whose parent link holds this record's id.
    objectstore::ToMany<PurchaseItemEntity> items = objectstore::ToMany<PurchaseItemEntity>::backlink(
        2, [](PurchaseItemEntity& line) -> objectstore::ToOneBase& { return line.purchase; });
    bool synced = false;  // false after a local change, true once pushed or pulled
    bool deleted = false;  // soft deletion: the record stays and lists hide it
    std::int64_t updatedAt = 0;  // time of the last change, ms since the epoch
    std::optional<QString> deviceId;  // the device that wrote the last change
};

template <>
struct EntityBinding<PurchaseItemEntity> {
    static constexpr std::uint32_t entityId = 11;
    static constexpr const char* entityName = "PurchaseItemEntity";
    static constexpr int slotCount = 14;
    static constexpr auto fields() {
        using recordcodec::field;
        return recordcodec::layout(field<&PurchaseItemEntity::id>(1),
                                   field<&PurchaseItemEntity::purchase>(2),
                                   field<&PurchaseItemEntity::product>(3),
                                   field<&PurchaseItemEntity::unitId>(4),
                                   field<&PurchaseItemEntity::conversionFactor>(5),
                                   field<&PurchaseItemEntity::qty>(6),
                                   field<&PurchaseItemEntity::price>(7),
                                   field<&PurchaseItemEntity::taxPercent>(8),
                                   field<&PurchaseItemEntity::taxAmount>(9),
                                   field<&PurchaseItemEntity::discount>(10),
                                   field<&PurchaseItemEntity::total>(11),
                                   field<&PurchaseItemEntity::unitName>(13));
    }
};

template <>
struct EntityBinding<PurchaseEntity> {
    static constexpr std::uint32_t entityId = 10;
    static constexpr const char* entityName = "PurchaseEntity";
    static constexpr int slotCount = 21;
    static constexpr auto fields() {
        using recordcodec::field;
        return recordcodec::layout(field<&PurchaseEntity::id>(1),
                                   field<&PurchaseEntity::uuid>(2),
                                   field<&PurchaseEntity::serverId>(3),
                                   field<&PurchaseEntity::shopId>(4),
                                   field<&PurchaseEntity::branch>(5),
                                   field<&PurchaseEntity::supplier>(6),
                                   field<&PurchaseEntity::invoiceNo>(7),
                                   field<&PurchaseEntity::purchaseDate>(8),
                                   field<&PurchaseEntity::subtotal>(9),
                                   field<&PurchaseEntity::discount>(10),
                                   field<&PurchaseEntity::tax>(11),
                                   field<&PurchaseEntity::total>(12),
                                   field<&PurchaseEntity::notes>(13),
                                   field<&PurchaseEntity::synced>(14),
                                   field<&PurchaseEntity::deleted>(15),
                                   field<&PurchaseEntity::updatedAt>(16),
                                   field<&PurchaseEntity::deviceId>(17),
                                   field<&PurchaseEntity::paid>(20));
    }
    static constexpr auto lists() { return std::tuple{&PurchaseEntity::items}; }
};

struct PurchaseEntity_ {
    static constexpr QueryStringProperty<PurchaseEntity> uuid{2};
    static constexpr QueryIntegerProperty<PurchaseEntity> serverId{3};
    static constexpr QueryBooleanProperty<PurchaseEntity> synced{14};
    static constexpr QueryBooleanProperty<PurchaseEntity> deleted{15};
    static constexpr QueryIntegerProperty<PurchaseEntity> updatedAt{16};
};
