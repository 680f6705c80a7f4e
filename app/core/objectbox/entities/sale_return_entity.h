#pragma once
// A return of goods from a sale, with its lines.
#include "core/objectbox/entities/sale_entity.h"

struct SaleReturnEntity;

struct SaleReturnItemEntity : DocumentLineRecord {
    objectstore::ToOne<SaleReturnEntity> saleReturn;
};

struct SaleReturnEntity : DocumentRecord<SaleReturnItemEntity, &SaleReturnItemEntity::saleReturn> {
    std::int64_t returnDate = 0;
    objectstore::ToOne<AccountHeadEntity> accountHead;
    objectstore::ToOne<CustomerEntity> customer;
    std::optional<QString> invoiceNo;
    double paidAmount = 0;
    objectstore::ToOne<SaleEntity> sale;
};

template <>
struct EntityBinding<SaleReturnItemEntity> {
    static constexpr std::uint32_t entityId = 21;
    static constexpr const char* entityName = "SaleReturnItemEntity";
    static constexpr int slotCount = 16;
    static constexpr auto fields() {
        return documentlayout::lines<SaleReturnItemEntity, &SaleReturnItemEntity::saleReturn>();
    }
};

template <>
struct EntityBinding<SaleReturnEntity> {
    static constexpr std::uint32_t entityId = 20;
    static constexpr const char* entityName = "SaleReturnEntity";
    static constexpr int slotCount = 25;
    static constexpr auto fields() {
        using E = SaleReturnEntity;
        using recordcodec::field;
        return std::tuple_cat(documentlayout::head<E>(),
                              recordcodec::layout(field<&E::returnDate>(8), field<&E::accountHead>(9)),
                              documentlayout::amounts<E>(12), documentlayout::state<E>(17),
                              recordcodec::layout(field<&E::customer>(21), field<&E::invoiceNo>(22),
                                                  field<&E::paidAmount>(23), field<&E::sale>(24)));
    }
    static constexpr auto lists() { return std::tuple{&SaleReturnEntity::items}; }
};

struct SaleReturnEntity_ : DocumentProperties<SaleReturnEntity, 17> {};
