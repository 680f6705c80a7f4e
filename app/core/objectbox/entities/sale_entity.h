/*
 * Links each sale line to its sale, and the sale to its customer and account head, then fixes the
 * property ids both are stored under. The line type comes first, since the sale's base needs its
 * link member. Line ids come from the shared layout, while the sale's binding places its own
 * fields between the shared groups.
 */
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
struct EntityBinding<SaleItemEntity>
    : DocumentLineBinding<SaleItemEntity, &SaleItemEntity::sale, 19, "SaleItemEntity"> {};

template <>
struct EntityBinding<SaleEntity> : DocumentBinding<SaleEntity, 18, "SaleEntity", 23> {
    static constexpr auto fields() {
        // The own ids skip 7, 8 and 12, so the numbers do not simply count up with the list.
        return std::tuple_cat(head(),
                              own(field<&SaleEntity::customer>(6), field<&SaleEntity::invoiceNo>(9),
                                  field<&SaleEntity::saleDate>(10), field<&SaleEntity::accountHead>(11),
                                  field<&SaleEntity::paidAmount>(13)),
                              amounts(14), state(19));
    }
};

struct SaleEntity_ : DocumentProperties<SaleEntity, 19> {};
