/*
 * Stores a sale return with its lines and a link back to the original sale. Its shared groups sit
 * between two runs of its own fields, so ids do not follow the order of the members.
 */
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
struct EntityBinding<SaleReturnItemEntity>
    : DocumentLineBinding<SaleReturnItemEntity, &SaleReturnItemEntity::saleReturn, 21, "SaleReturnItemEntity", 16> {}; // 13 to 15 retired

template <>
struct EntityBinding<SaleReturnEntity> : DocumentBinding<SaleReturnEntity, 20, "SaleReturnEntity", 25> {
    static constexpr auto fields() {
        // The own fields come in two parts to keep the ids rising: 8 and 9 before amounts and
        // state, 21 to 24 after them. The slot count of 25 is one above the last id.
        return std::tuple_cat(head(), own(field<&SaleReturnEntity::returnDate>(8), field<&SaleReturnEntity::accountHead>(9)),
                              amounts(12), state(17),
                              own(field<&SaleReturnEntity::customer>(21), field<&SaleReturnEntity::invoiceNo>(22),
                                  field<&SaleReturnEntity::paidAmount>(23), field<&SaleReturnEntity::sale>(24)));
    }
};

// Matches state(17), not the fields that follow it.
struct SaleReturnEntity_ : DocumentProperties<SaleReturnEntity, 17> {};
