/*
 * Stores a purchase return, its lines, and links from the return to the supplier, account head and
 * original purchase. The lines point to the return through their own link, which the return's base
 * and the line binding both name. Ids for the return's fields are set in its binding.
 */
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

// Uses the shared line layout, unlike the purchase line, whose ids are listed by hand.
template <>
struct EntityBinding<PurchaseReturnItemEntity>
    : DocumentLineBinding<PurchaseReturnItemEntity, &PurchaseReturnItemEntity::purchaseReturn, 23,
                          "PurchaseReturnItemEntity"> {};

template <>
struct EntityBinding<PurchaseReturnEntity> : DocumentBinding<PurchaseReturnEntity, 22, "PurchaseReturnEntity", 21> {
    static constexpr auto fields() {
        // The own fields fill 6 to 11 without a gap and amounts start at 12, so one more own field
        // placed here at 12 would collide with them.
        return std::tuple_cat(head(),
                              own(field<&PurchaseReturnEntity::supplier>(6), field<&PurchaseReturnEntity::accountHead>(7),
                                  field<&PurchaseReturnEntity::purchase>(8), field<&PurchaseReturnEntity::invoiceNo>(9),
                                  field<&PurchaseReturnEntity::returnDate>(10),
                                  field<&PurchaseReturnEntity::paidAmount>(11)),
                              amounts(12), state(17));
    }
};

// The same 17 as in state(17) above; the two move together.
struct PurchaseReturnEntity_ : DocumentProperties<PurchaseReturnEntity, 17> {};
