#pragma once
// A return of goods to the supplier of a purchase, with its lines.
#include "core/objectbox/entities/account_head_entity.h"
#include "core/objectbox/entities/purchase_entity.h"

struct PurchaseReturnEntity;

struct PurchaseReturnItemEntity : DocumentLineRecord {
    objectstore::ToOne<PurchaseReturnEntity> purchaseReturn;
};

struct PurchaseReturnEntity : DocumentRecord<PurchaseReturnItemEntity, &PurchaseReturnItemEntity::purchaseReturn> {
    objectstore::ToOne<SupplierEntity> supplier;
    objectstore::ToOne<AccountHeadEntity> accountHead;
    objectstore::ToOne<PurchaseEntity> purchase;
    std::optional<QString> invoiceNo;
    std::int64_t returnDate = 0;
    double paidAmount = 0;
};

template <>
struct EntityBinding<PurchaseReturnItemEntity> {
    static constexpr std::uint32_t entityId = 23;
    static constexpr const char* entityName = "PurchaseReturnItemEntity";
    static constexpr int slotCount = 13;
    static constexpr auto fields() {
        return documentlayout::lines<PurchaseReturnItemEntity, &PurchaseReturnItemEntity::purchaseReturn>();
    }
};

template <>
struct EntityBinding<PurchaseReturnEntity> {
    static constexpr std::uint32_t entityId = 22;
    static constexpr const char* entityName = "PurchaseReturnEntity";
    static constexpr int slotCount = 21;
    static constexpr auto fields() {
        using E = PurchaseReturnEntity;
        using recordcodec::field;
        return std::tuple_cat(documentlayout::head<E>(),
                              recordcodec::layout(field<&E::supplier>(6), field<&E::accountHead>(7), field<&E::purchase>(8),
                                                  field<&E::invoiceNo>(9), field<&E::returnDate>(10), field<&E::paidAmount>(11)),
                              documentlayout::amounts<E>(12), documentlayout::state<E>(17));
    }
    static constexpr auto lists() { return std::tuple{&PurchaseReturnEntity::items}; }
};

struct PurchaseReturnEntity_ : DocumentProperties<PurchaseReturnEntity, 17> {};
