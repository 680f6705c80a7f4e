/*
 * Stores a purchase and its lines as two linked record types. Each line holds a link to its
 * purchase, and the purchase's base takes that link member as a template argument. The bindings
 * give the fields their property ids, and the query properties start from the same number as the
 * binding's state group.
 */
#pragma once
// A purchase from a supplier and its lines.
#include "core/objectbox/entities/document_entity.h"
#include "core/objectbox/entities/supplier_entity.h"

// Declared ahead because the line's link names it; the line must then be complete before the
// purchase, whose base takes the address of that link.
struct PurchaseEntity;

struct PurchaseItemEntity : DocumentLineRecord {
    objectstore::ToOne<PurchaseEntity> purchase;
};

struct PurchaseEntity : DocumentRecord<PurchaseItemEntity, &PurchaseItemEntity::purchase> {
    objectstore::ToOne<SupplierEntity> supplier;
    std::optional<QString> invoiceNo;
    std::int64_t purchaseDate = 0;
    double paid = 0;  // amount paid on the purchase
};

// A purchase line keeps its unit name at 13 and nothing at 12, its quantity at 6, its unit's
// uuid at 14.
template <>
struct EntityBinding<PurchaseItemEntity> {
    static constexpr std::uint32_t entityId = 11;
    static constexpr const char* entityName = "PurchaseItemEntity";
    // One above the highest id, 14; the unused 12 still counts.
    static constexpr int slotCount = 15;
    static constexpr auto fields() {
        using L = PurchaseItemEntity;
        using recordcodec::field;
        return recordcodec::layout(field<&L::id>(1), field<&L::purchase>(2), field<&L::product>(3), field<&L::unitId>(4),
                                   field<&L::conversionFactor>(5), field<&L::quantity>(6), field<&L::price>(7),
                                   field<&L::taxPercent>(8), field<&L::taxAmount>(9), field<&L::discount>(10),
                                   field<&L::total>(11), field<&L::unitName>(13), field<&L::unitUuid>(14));
    }
};

template <>
struct EntityBinding<PurchaseEntity> : DocumentBinding<PurchaseEntity, 10, "PurchaseEntity", 21> {
    static constexpr auto fields() {
        // Ids rise through the joined groups: 6 to 8, amounts from 9, state from 14, then paid at
        // 20, the last below the slot count of 21.
        return std::tuple_cat(head(), own(field<&PurchaseEntity::supplier>(6), field<&PurchaseEntity::invoiceNo>(7),
                                      field<&PurchaseEntity::purchaseDate>(8)),
                              amounts(9), state(14), own(field<&PurchaseEntity::paid>(20)));
    }
};

// Starts at 14 as state(14) does above; change both together.
struct PurchaseEntity_ : DocumentProperties<PurchaseEntity, 14> {};
