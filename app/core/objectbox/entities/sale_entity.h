#pragma once
// A sale and its lines as the local store keeps them. The lines are the SaleItemEntity
// records whose sale link holds the sale's id.
#include "core/objectbox/entities/account_head_entity.h"
#include "core/objectbox/entities/customer_entity.h"
#include "core/objectbox/entities/document_entity.h"

struct SaleEntity;

struct SaleItemEntity : DocumentLineRecord {
    objectstore::ToOne<SaleEntity> sale;
};

struct SaleEntity : DocumentRecord<SaleItemEntity, &SaleItemEntity::sale> {
    objectstore::ToOne<CustomerEntity> customer;
    std::optional<QString> invoiceNo;
    std::int64_t saleDate = 0;
    objectstore::ToOne<AccountHeadEntity> accountHead;
    double paidAmount = 0;
};

template <>
struct EntityBinding<SaleItemEntity> {
    static constexpr std::uint32_t entityId = 19;
    static constexpr const char* entityName = "SaleItemEntity";
    static constexpr int slotCount = 13;
    static constexpr auto fields() { return documentlayout::lines<SaleItemEntity, &SaleItemEntity::sale>(); }
};

template <>
struct EntityBinding<SaleEntity> {
    static constexpr std::uint32_t entityId = 18;
    static constexpr const char* entityName = "SaleEntity";
    static constexpr int slotCount = 23;
    static constexpr auto fields() {
        using E = SaleEntity;
        using recordcodec::field;
        return std::tuple_cat(documentlayout::head<E>(),
                              recordcodec::layout(field<&E::customer>(6), field<&E::invoiceNo>(9), field<&E::saleDate>(10),
                                                  field<&E::accountHead>(11), field<&E::paidAmount>(13)),
                              documentlayout::amounts<E>(14), documentlayout::state<E>(19));
    }
    static constexpr auto lists() { return std::tuple{&SaleEntity::items}; }
};

struct SaleEntity_ : DocumentProperties<SaleEntity, 19> {};
