#pragma once
// A return of goods to the supplier of a purchase, with its lines.
#include "core/objectbox/record_binding.h"
#include "core/objectbox/entities/purchase_entity.h"
#include "core/objectbox/entities/account_head_entity.h"
#include "core/objectbox/entities/document_line_layout.h"

#include <QString>

#include <cstdint>
#include <optional>

struct PurchaseReturnEntity;

struct PurchaseReturnItemEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    objectstore::ToOne<PurchaseReturnEntity> purchaseReturn;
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

struct PurchaseReturnEntity {
    std::int64_t id = 0;  // store id; 0 until first stored
    QString uuid;  // identity shared with the server
    std::optional<std::int64_t> serverId;  // the server's id; none until the server has accepted the record
    std::optional<std::int64_t> shopId;
    objectstore::ToOne<BranchEntity> branch;
    objectstore::ToOne<SupplierEntity> supplier;
    objectstore::ToOne<AccountHeadEntity> accountHead;
    objectstore::ToOne<PurchaseEntity> purchase;
    std::optional<QString> invoiceNo;
    std::int64_t returnDate = 0;
    double paidAmount = 0;
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double total = 0;
    std::optional<QString> notes;
    // The lines whose parent link holds this record's id.
    objectstore::ToMany<PurchaseReturnItemEntity> items = objectstore::ToMany<PurchaseReturnItemEntity>::backlink(
        2, [](PurchaseReturnItemEntity& line) -> objectstore::ToOneBase& { return line.purchaseReturn; });
    bool synced = false;  // false after a local change, true once pushed or pulled
    bool deleted = false;  // soft deletion: the record stays and lists hide it
    std::int64_t updatedAt = 0;  // time of the last change, ms since the epoch
    std::optional<QString> deviceId;  // the device that wrote the last change
};

template <>
struct EntityBinding<PurchaseReturnItemEntity> {
    static constexpr std::uint32_t entityId = 23;
    static constexpr const char* entityName = "PurchaseReturnItemEntity";
    static constexpr int slotCount = 13;
    static constexpr auto fields() {
        return documentLineFields<PurchaseReturnItemEntity, &PurchaseReturnItemEntity::purchaseReturn>();
    }
};

template <>
struct EntityBinding<PurchaseReturnEntity> {
    static constexpr std::uint32_t entityId = 22;
    static constexpr const char* entityName = "PurchaseReturnEntity";
    static constexpr int slotCount = 21;
    static constexpr auto fields() {
        using recordcodec::field;
        return recordcodec::layout(field<&PurchaseReturnEntity::id>(1),
                                   field<&PurchaseReturnEntity::uuid>(2),
                                   field<&PurchaseReturnEntity::serverId>(3),
                                   field<&PurchaseReturnEntity::shopId>(4),
                                   field<&PurchaseReturnEntity::branch>(5),
                                   field<&PurchaseReturnEntity::supplier>(6),
                                   field<&PurchaseReturnEntity::accountHead>(7),
                                   field<&PurchaseReturnEntity::purchase>(8),
                                   field<&PurchaseReturnEntity::invoiceNo>(9),
                                   field<&PurchaseReturnEntity::returnDate>(10),
                                   field<&PurchaseReturnEntity::paidAmount>(11),
                                   field<&PurchaseReturnEntity::subtotal>(12),
                                   field<&PurchaseReturnEntity::discount>(13),
                                   field<&PurchaseReturnEntity::tax>(14),
                                   field<&PurchaseReturnEntity::total>(15),
                                   field<&PurchaseReturnEntity::notes>(16),
                                   field<&PurchaseReturnEntity::synced>(17),
                                   field<&PurchaseReturnEntity::deleted>(18),
                                   field<&PurchaseReturnEntity::updatedAt>(19),
                                   field<&PurchaseReturnEntity::deviceId>(20));
    }
    static constexpr auto lists() { return std::tuple{&PurchaseReturnEntity::items}; }
};

struct PurchaseReturnEntity_ {
    static constexpr QueryStringProperty<PurchaseReturnEntity> uuid{2};
    static constexpr QueryBooleanProperty<PurchaseReturnEntity> synced{17};
    static constexpr QueryBooleanProperty<PurchaseReturnEntity> deleted{18};
    static constexpr QueryIntegerProperty<PurchaseReturnEntity> updatedAt{19};
};
